#pragma once

#include <QAbstractTableModel>
#include <QBrush>
#include <QFont>
#include <QPixmap>
#include <functional>

#include "day/DayLedger.h"

namespace tarvelo {

// A day's lines as the ledger grids show them: row 0 the header, then one row per line row
// of the DayLedger (kLineRows of them, free ones empty), in five columns: class, item,
// quantity, energy and the delete icon. The lines live here; the grid only shows them.
class LedgerTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    static constexpr int kClassColumn = 0;
    static constexpr int kNameColumn = 1;
    static constexpr int kQuantityColumn = 2;
    static constexpr int kEnergyColumn = 3;
    static constexpr int kDeleteColumn = 4;
    static constexpr int kColumns = 5;

    // editable: whether a line's quantity and energy may be corrected in place.
    LedgerTableModel(bool editable, QObject* parent);

    // How the header row looks: the grid's button colour, its bold face.
    void setHeaderLook(const QBrush& background, const QFont& font);

    const DayLedger& lines() const { return day_; }
    // The tip of a line's quantity cell (what it may be typed as), by the line.
    void setQuantityTip(std::function<QString(const LedgerLine&)> tip) {
        quantityTip_ = std::move(tip);
    }
    // A day's lines in place of the ones shown before: the grid starts afresh.
    void loadLines(DayLedger day);
    // The same day's lines after a change: the grid keeps its place.
    void setLines(DayLedger day);
    // Removes the line of grid row `row`; the rows below move up. False for a row that holds
    // no line.
    bool removeLineAt(int row);
    // Whether grid row `row` holds a line.
    bool holdsLine(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // The headings as a screen reader names the columns (the grid draws row 0 instead of a
    // header view), and each row by its place.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

signals:
    // The user changed a line's quantity or energy in the grid.
    void lineEdited(int row);
    // A typed quantity or energy was refused; the message says why.
    void editRefused(const QString& message);
    // A quantity typed as no number (2 个, 1碗=250): portions are the panel's to look up. The
    // line stays as it was until the panel changes it.
    void portionTyped(int row, const QString& typed);

private:
    LedgerLine lineAt(int row) const;
    const QPixmap& deleteIcon() const;

    DayLedger day_;
    bool editable_;
    QBrush headerBackground_;
    QFont headerFont_;
    mutable QPixmap deleteIcon_;  // read when first shown
    std::function<QString(const LedgerLine&)> quantityTip_;
};

}  // namespace tarvelo

namespace tarvelo {

class ModelGrid;

// Shows the model in the grid with the ledger's look: its cell delegate, its row height and
// these column widths.
void showLedgerModel(ModelGrid* grid, LedgerTableModel* model, const QList<int>& widths);

}  // namespace tarvelo
