#pragma once

#include <QStyledItemDelegate>

namespace tarvelo {

// The cells of a ledger grid. Quantity and energy take numbers only, in ASCII or in the
// full-width forms of a Chinese input method (normaliseTypedNumber): keys that cannot lead
// to one are refused as typed, and a text that is not a whole number by the end is not
// written to the cell. A text too wide for its cell shows whole on hover.
class LedgerCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
};

}  // namespace tarvelo
