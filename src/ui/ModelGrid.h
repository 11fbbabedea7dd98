#pragma once

#include <QTableView>

namespace tarvelo {

// A grid that shows a model and keeps no data of its own: the look of Grid (no header
// views, one cell selected at a time, texts wrapped) over a table model whose first row is
// drawn as the grid's header row. Editing follows the model's flags. Tab leaves the grid for
// the next control, as it leaves any other box (arrows move between cells).
class ModelGrid : public QTableView {
    Q_OBJECT

public:
    explicit ModelGrid(QWidget* parent = nullptr);

    // Every row this tall and every column as wide as its entry says.
    void setRowHeights(int pixels);
    void setColumnWidths(const QList<int>& pixels);

    // Reading the model through the grid's own numbering (the header row is row 0).
    int rowCount() const;
    int columnCount() const;
    QString cellText(int row, int column) const;
    void setCurrentCell(int row, int column);

signals:
    // Delete pressed on the current cell while no cell is being edited.
    void deletePressed(const QModelIndex& current);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace tarvelo

using tarvelo::ModelGrid;
