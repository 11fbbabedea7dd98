#pragma once

#include <QStyledItemDelegate>

namespace tarvelo {

// The cells of a ledger grid. Quantity and energy take numbers only, in ASCII or in the
// full-width forms of a Chinese input method (normaliseTypedNumber): keys that cannot lead
// to one are refused as typed, and a text that is not a whole number by the end is not
// written to the cell. A figure too wide for its narrow cell is drawn in a smaller face rather
// than cut ("13…" reads as another number); any text still too wide shows whole on hover.
class LedgerCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;
protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

public:
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
};

}  // namespace tarvelo
