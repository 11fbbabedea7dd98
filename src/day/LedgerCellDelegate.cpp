#include "day/LedgerCellDelegate.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QToolTip>

#include "data/Numbers.h"
#include "day/LedgerTableModel.h"

namespace tarvelo {

namespace {

bool isNumberColumn(const QModelIndex& index) {
    return index.column() == LedgerTableModel::kQuantityColumn ||
           index.column() == LedgerTableModel::kEnergyColumn;
}

}  // namespace

QWidget* LedgerCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) const {
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (line && isNumberColumn(index)) {
        // The full-width forms of a Chinese input method pass; the model reads them.
        static const QRegularExpression number(typedNumberPattern());
        line->setValidator(new QRegularExpressionValidator(number, line));
    }
    return editor;
}

void LedgerCellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                      const QModelIndex& index) const {
    const auto* line = qobject_cast<QLineEdit*>(editor);
    if (line && isNumberColumn(index) && !isPlainNumber(normaliseTypedNumber(line->text()))) {
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

bool LedgerCellDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                   const QStyleOptionViewItem& option, const QModelIndex& index) {
    if (event->type() != QEvent::ToolTip) {
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    }
    // A text cut by its cell, or a figure shown rounded, is shown whole in a tip.
    const QString shown = index.data(Qt::DisplayRole).toString();
    const QString text = index.data(Qt::EditRole).toString();
    const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1;
    if (option.fontMetrics.horizontalAdvance(shown) > option.rect.width() - 2 * margin ||
        text != shown) {
        // Escaped, with its spaces kept: a typed name shows as typed, never as markup.
        const QString whole =
            QStringLiteral("<p style='white-space:pre'>%1</p>").arg(text.toHtmlEscaped());
        QToolTip::showText(event->globalPos(), whole, view->viewport(), view->visualRect(index));
    } else {
        QToolTip::hideText();
    }
    return true;
}

}  // namespace tarvelo
