/*
 * Helpers that work on widgets from outside, keeping what they need in Qt's dynamic properties
 * instead of in subclasses. Tags and unrounded figures are stored that way, so each reader depends
 * on the property its writer set.
 */
#include "ui/Controls.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include "data/Numbers.h"
#include "ui/ElidingLabel.h"
#include "ui/ImageButton.h"

namespace tarvelo {

void setTag(QWidget* control, int tag) {
    control->setProperty("tag", QString::number(tag));
}

QString tagOf(const QWidget* control) {
    return control->property("tag").toString();
}

// Searches all descendants but not window itself, and returns the first match. Tags compare as
// text, so 7 finds "7" but not "07", and an untagged widget gives an empty string that never
// matches.
QWidget* findByTag(const QWidget* window, int tag) {
    const QString wanted = QString::number(tag);
    for (QWidget* child : window->findChildren<QWidget*>()) {
        if (child->property("tag").toString() == wanted) return child;
    }
    return nullptr;
}

namespace {
void copyCommon(const QWidget* from, QWidget* to) {
    to->resize(from->size());
    to->setFont(from->font());
    to->setPalette(from->palette());
    to->setAutoFillBackground(from->autoFillBackground());
    to->setStyleSheet(from->styleSheet());
    to->setToolTip(from->toolTip());
    to->setAccessibleName(from->accessibleName());
    to->setCursor(from->cursor());
    to->setEnabled(from->isEnabled());
    // An explicit hide keeps the copy hidden even when its parent is shown later.
    to->hide();
}
}  // namespace

// Gives nullptr for any other kind of control. The copy gets the size but not the position, so the
// caller must place it.
QWidget* copyControl(const QWidget* original) {
    QWidget* parent = original->parentWidget();
    QWidget* copy = nullptr;
    if (const auto* button = qobject_cast<const ImageButton*>(original)) {
        auto* c = new ImageButton(parent);
        copyCommon(original, c);
        c->copyLookFrom(*button);
        copy = c;
    } else if (const auto* label = qobject_cast<const QLabel*>(original)) {
        // An ElidingLabel is a QLabel too, so it is told apart here to keep its own kind.
        QLabel* c = qobject_cast<const ElidingLabel*>(original) ? new ElidingLabel(parent)
                                                                : new QLabel(parent);
        copyCommon(original, c);
        c->setTextFormat(label->textFormat());
        c->setText(label->text());
        c->setAlignment(label->alignment());
        c->setWordWrap(label->wordWrap());
        c->setFrameStyle(label->frameStyle());
        c->setMargin(label->margin());
        c->setIndent(label->indent());
        copy = c;
    } else if (const auto* group = qobject_cast<const QGroupBox*>(original)) {
        auto* c = new QGroupBox(parent);
        copyCommon(original, c);
        c->setTitle(group->title());
        c->setFlat(group->isFlat());
        copy = c;
    }
    if (copy) copy->setObjectName(original->objectName() + QStringLiteral("_copy"));
    return copy;
}

void moveControl(QWidget* control, int left, int top) {
    control->move(left, top);
}

void setBackground(QWidget* control, const QBrush& brush) {
    QPalette palette = control->palette();
    palette.setBrush(QPalette::Window, brush);
    control->setPalette(palette);
    // Without this a child widget would not fill its background, and the brush would go unseen.
    control->setAutoFillBackground(true);
}

namespace {
const char* const kWholeFigure = "wholeFigure";
}

void showFigure(QLineEdit* box, const QString& whole) {
    box->setText(isPlainNumber(whole) ? figureText(textToNumber(whole)) : whole);
    box->setProperty(kWholeFigure, whole);
    box->setCursorPosition(0);  // a long figure shows its start
}

// If "1543.27" is shown as "1543.3", an untouched box returns "1543.27", while typing "1600"
// returns "1600". A cleared box returns empty text although the property still holds the old
// figure, because the two no longer match.
QString wholeFigure(const QLineEdit* box) {
    const QString whole = box->property(kWholeFigure).toString();
    if (isPlainNumber(whole) && box->text() == figureText(textToNumber(whole))) return whole;
    return box->text();
}

}  // namespace tarvelo
