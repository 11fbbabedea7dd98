#include "day/LedgerCellDelegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QToolTip>
#include <algorithm>

#include "data/Numbers.h"
#include "day/LedgerTableModel.h"
#include "ui/Fonts.h"

namespace tarvelo {

QWidget* LedgerCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) const {
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    auto* line = qobject_cast<QLineEdit*>(editor);
    // A quantity may be typed as portions (2 个, 1碗=250): only the energy is a number alone.
    if (line && index.column() == LedgerTableModel::kEnergyColumn) {
        // The full-width forms of a Chinese input method pass; the model reads them.
        static const QRegularExpression number(typedNumberPattern());
        line->setValidator(new QRegularExpressionValidator(number, line));
    }
    return editor;
}

void LedgerCellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                      const QModelIndex& index) const {
    const auto* line = qobject_cast<QLineEdit*>(editor);
    if (line && index.column() == LedgerTableModel::kEnergyColumn &&
        !isPlainNumber(normaliseTypedNumber(line->text()))) {
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

void LedgerCellDelegate::initStyleOption(QStyleOptionViewItem* option,
                                         const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    if (index.column() != LedgerTableModel::kQuantityColumn &&
        index.column() != LedgerTableModel::kEnergyColumn) {
        return;
    }
    // The text's room: the cell less the margins the style draws the text within.
    const QWidget* view = option->widget;
    const QStyle* style = view ? view->style() : QApplication::style();
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    const int room = option->rect.width() - 2 * margin;
    if (room <= 0) return;
    // Past three quarters of the face the text is cut, and its tip shows it whole.
    option->font = faceFitting(option->font, option->text, room + 1);
    option->fontMetrics = QFontMetrics(option->font);
}

bool LedgerCellDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                   const QStyleOptionViewItem& option, const QModelIndex& index) {
    if (event->type() != QEvent::ToolTip) {
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    }
    // A text cut by its cell, or a figure shown rounded, is shown whole in a tip.
    const QString shown = index.data(Qt::DisplayRole).toString();
    const QString text = index.data(Qt::EditRole).toString();
    // The model's own tip (a portion's grams, what a quantity may be typed as) comes after.
    const QString tip = index.data(Qt::ToolTipRole).toString();
    const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1;
    // Measured in the face the cell is drawn in, which a figure may have made smaller.
    QStyleOptionViewItem drawn = option;
    initStyleOption(&drawn, index);
    const bool cut =
        drawn.fontMetrics.horizontalAdvance(shown) > drawn.rect.width() - 2 * margin ||
        text != shown;
    if (cut || !tip.isEmpty()) {
        // Escaped, with its spaces kept: a typed name shows as typed, never as markup.
        QStringList parts;
        if (cut) parts.append(text.toHtmlEscaped());
        if (!tip.isEmpty())
            parts.append(tip.toHtmlEscaped().replace(u'\n', QStringLiteral("<br>")));
        const QString whole = QStringLiteral("<p style='white-space:pre'>%1</p>")
                                  .arg(parts.join(QStringLiteral("<br>")));
        QToolTip::showText(event->globalPos(), whole, view->viewport(), view->visualRect(index));
    } else {
        QToolTip::hideText();
    }
    return true;
}

}  // namespace tarvelo
