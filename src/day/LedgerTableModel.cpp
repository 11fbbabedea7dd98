#include "day/LedgerTableModel.h"

#include <array>

#include "data/Numbers.h"
#include "day/LedgerCellDelegate.h"
#include "day/Portions.h"
#include "ui/ModelGrid.h"

namespace tarvelo {

namespace {

// Indexed by the column constants, so the texts must stay in the order kClassColumn to
// kDeleteColumn.
const std::array<QString, LedgerTableModel::kColumns>& headerTexts() {
    static const std::array<QString, LedgerTableModel::kColumns> texts = {
        QStringLiteral("餐类"), QStringLiteral("饮食或运动"), QStringLiteral("(克/分钟)"),
        QStringLiteral("大卡"), QStringLiteral("删除")};
    return texts;
}

// The headings said in full: row 0 writes the quantity's unit alone.
const std::array<QString, LedgerTableModel::kColumns>& spokenHeadings() {
    static const std::array<QString, LedgerTableModel::kColumns> texts = {
        QStringLiteral("餐类"), QStringLiteral("饮食或运动"), QStringLiteral("数量（克/分钟）"),
        QStringLiteral("热量（大卡）"), QStringLiteral("删除")};
    return texts;
}

}  // namespace

QVariant LedgerTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole) return {};
    if (orientation == Qt::Horizontal) {
        return section >= 0 && section < kColumns ? spokenHeadings()[section] : QVariant();
    }
    return section == 0 ? QStringLiteral("表头") : QStringLiteral("第%1行").arg(section);
}

LedgerTableModel::LedgerTableModel(bool editable, QObject* parent)
    : QAbstractTableModel(parent), editable_(editable) {}

const QPixmap& LedgerTableModel::deleteIcon() const {
    // Read when a line first shows it: an empty day, as at the window's start, needs none.
    if (deleteIcon_.isNull()) deleteIcon_ = QPixmap(QStringLiteral(":/art/delete.svg"));
    return deleteIcon_;
}

void LedgerTableModel::setHeaderLook(const QBrush& background, const QFont& font) {
    headerBackground_ = background;
    headerFont_ = font;
    emit dataChanged(index(0, 0), index(0, kColumns - 1));
}

void LedgerTableModel::loadLines(DayLedger day) {
    // A reset makes attached views drop their selection and current cell, which belonged to the
    // day before.
    beginResetModel();
    day_ = std::move(day);
    endResetModel();
}

void LedgerTableModel::setLines(DayLedger day) {
    day_ = std::move(day);
    // Without a reset, selection and scroll position survive; this works because the number of
    // rows is fixed. Row 0 is left out, as no ledger line lies behind it.
    emit dataChanged(index(1, 0), index(DayLedger::kLineRows, kColumns - 1));
}

bool LedgerTableModel::holdsLine(int row) const {
    return row >= 1 && !lineAt(row).isFree();
}

bool LedgerTableModel::removeLineAt(int row) {
    if (!holdsLine(row)) return false;
    // As a grid removes a row: the rows below move up and a free row comes at the end.
    beginRemoveRows({}, row, row);
    // The ledger counts from 0 without the header: grid row 3 is entry 2.
    day_.removeRow(row - 1);
    endRemoveRows();
    // rowCount is constant, so the removal is paired with an insertion at the last row; otherwise
    // views would count one row too few. No lineEdited is emitted here.
    beginInsertRows({}, DayLedger::kLineRows, DayLedger::kLineRows);
    endInsertRows();
    return true;
}

// Gives an empty line for the header (index -1) and for rows past the stored lines, so callers
// need no bounds check.
LedgerLine LedgerTableModel::lineAt(int row) const {
    const int i = row - 1;
    return i >= 0 && i < day_.size() ? day_.at(i) : LedgerLine{};
}

int LedgerTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : DayLedger::kLineRows + 1;
}

int LedgerTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumns;
}

QVariant LedgerTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const int column = index.column();
    if (index.row() == 0) {
        switch (role) {
            case Qt::DisplayRole:
            case Qt::EditRole:
                return headerTexts()[column];
            case Qt::BackgroundRole:
                return headerBackground_;
            case Qt::FontRole:
                return headerFont_;
            case Qt::TextAlignmentRole:
                return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
            default:
                return {};
        }
    }
    const LedgerLine line = lineAt(index.row());
    if (role == Qt::DecorationRole && column == kDeleteColumn && !line.isFree()) return deleteIcon();
    // The picture alone says nothing to a screen reader.
    if (role == Qt::AccessibleTextRole && column == kDeleteColumn && !line.isFree())
        return QStringLiteral("删除%1").arg(line.itemName);
    if (role == Qt::ToolTipRole && column == kQuantityColumn && !line.isFree()) {
        // A line kept in portions still stores grams: the tip says how many.
        QString tip = line.portionName.isEmpty()
                          ? QString()
                          : QStringLiteral("%1 = %2 克").arg(portionCaption(line), line.quantity);
        if (editable_ && quantityTip_) {
            const QString more = quantityTip_(line);
            if (!more.isEmpty()) tip += (tip.isEmpty() ? QString() : QStringLiteral("\n")) + more;
        }
        return tip.isEmpty() ? QVariant() : QVariant(tip);
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    switch (column) {
        case kClassColumn:
            return line.mealClass;
        case kNameColumn:
            return line.itemName;
        case kQuantityColumn:
            // 2 个 for a line kept in portions (its grams in the tip); grams otherwise.
            if (!line.portionName.isEmpty()) return portionCaption(line);
            return line.quantity;
        case kEnergyColumn:
            // Read with one decimal; edited and stored whole.
            if (role == Qt::DisplayRole && isPlainNumber(line.energy)) {
                return figureText(textToNumber(line.energy));
            }
            return line.energy;
        default:
            return QString();
    }
}

Qt::ItemFlags LedgerTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    if (index.row() == 0) return Qt::ItemIsEnabled;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // A free row has no line whose figures could be corrected.
    const bool figure = index.column() == kQuantityColumn || index.column() == kEnergyColumn;
    if (editable_ && figure && holdsLine(index.row())) flags |= Qt::ItemIsEditable;
    return flags;
}

bool LedgerTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)) return false;
    const LedgerLine line = lineAt(index.row());
    // A figure typed in full-width forms is kept as the ASCII number it is.
    const QString text = normaliseTypedNumber(value.toString());
    const bool quantity = index.column() == kQuantityColumn;
    if (quantity && line.portionName.isEmpty() ? line.quantity == text
        : quantity                             ? portionCaption(line) == text.simplified()
                                               : line.energy == text)
        return true;
    if (quantity && !isPlainNumber(text)) {
        // What reads as no number and no portion is refused as the number check refuses it.
        if (!readTypedPortion(text) && !readPortionDefinition(text)) return false;
        emit portionTyped(index.row(), text);
        return true;
    }
    if (const auto problem = quantity ? quantityProblem(text) : energyProblem(text)) {
        emit editRefused(*problem);
        return false;
    }
    LedgerLine changed = line;
    if (quantity) {
        changed = withQuantity(line, text);  // the energy follows the quantity
    } else {
        changed.energy = text;  // a label's own figure
    }
    day_.setRow(index.row() - 1, std::move(changed));
    emit dataChanged(this->index(index.row(), kQuantityColumn),
                     this->index(index.row(), kEnergyColumn));
    emit lineEdited(index.row());
    return true;
}

void showLedgerModel(ModelGrid* grid, LedgerTableModel* model, const QList<int>& widths) {
    constexpr int kRowHeight = 30;
    QFont bold = grid->font();
    bold.setBold(true);
    model->setHeaderLook(grid->palette().color(QPalette::Button), bold);
    grid->setModel(model);
    // Qt views do not take ownership of a delegate, so the grid is made its parent and deletes it.
    grid->setItemDelegate(new LedgerCellDelegate(grid));
    grid->setRowHeights(kRowHeight);
    grid->setColumnWidths(widths);
}

}  // namespace tarvelo
