#pragma once

#include <QColor>
#include <QPixmap>
#include <QTableWidget>
#include <functional>

namespace tarvelo {

// The look every grid of the window shares: no header views (a header is a row of the grid),
// one cell selected at a time, texts wrapped, a cell opened by a double-click or a key.
void giveGridLook(QTableView* view);

// A table of text and picture cells numbered from 0, header rows included: row 0 of the
// ledger is its header, drawn by the grid itself rather than by Qt's header views.
class Grid : public QTableWidget {
    Q_OBJECT

public:
    explicit Grid(QWidget* parent = nullptr);
    using QTableWidget::edit;

    // Empties every cell and forgets the layout.
    void resetGrid();
    void setFixedRows(int rows);
    int fixedRows() const { return fixedRows_; }
    void setDefaultRowHeight(int pixels);
    void setDefaultColumnWidth(int pixels);

    void setCellText(int row, int column, const QString& text);
    void setCellPicture(int row, int column, const QPixmap& picture);
    // The cell's text; a cell never written reads as empty.
    QString cellText(int row, int column) const;

    void setTextColour(int row, int column, const QColor& colour);
    void setBackgroundColour(int row, int column, const QColor& colour);
    void setCellFont(int row, int column, const QFont& font);
    void setCellAlignment(int row, int column, Qt::Alignment alignment);

    // Removes a row; the rows below move up and an empty row is added at the end, so the
    // row count stays what the owner set.
    void deleteRow(int row);

    // Asked before the user may edit a cell; without it no cell is editable.
    void setEditQuestion(std::function<bool(int row, int column)> question) {
        editQuestion_ = std::move(question);
    }

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;

private:
    QTableWidgetItem* ensureItem(int row, int column);

    int fixedRows_ = 0;
    std::function<bool(int, int)> editQuestion_;
};

}  // namespace tarvelo

using tarvelo::Grid;
