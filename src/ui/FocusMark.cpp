/*
 * Draws a ring around the focused control with a child widget of the window laid over it. A focus
 * change leads to follow(), which picks the control and watches it through an event filter;
 * place() then fits the ring and runs again when that control moves, resizes, shows or hides.
 */
#include "ui/FocusMark.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>

namespace tarvelo {

namespace {
constexpr int kRing = 2;  // pixels, drawn just outside the control
}

FocusMark::FocusMark(QWidget* window) : QWidget(window) {
    setObjectName(QStringLiteral("focusMark"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now) { follow(now); });
}

void FocusMark::follow(QWidget* focused) {
    // marked_ turns null by itself when the control is destroyed, so a dead one is skipped here.
    if (marked_) marked_->removeEventFilter(this);
    QWidget* window = parentWidget();
    // isAncestorOf() stops at window borders, so controls in a dialog of this window are not
    // marked.
    if (!focused || focused == window || !window->isAncestorOf(focused)) {
        marked_ = nullptr;
        hide();
        return;
    }
    marked_ = focused;
    focused->installEventFilter(this);  // it may move, resize or hide while focused
    place();
}

void FocusMark::place() {
    if (!marked_ || !marked_->isVisible()) {
        hide();
        return;
    }
    // The control may sit several levels deep, so its corner is mapped to the window. One at (10,
    // 10) of 80 x 24 gets a ring at (8, 8) of 84 x 28.
    const QPoint at = marked_->mapTo(parentWidget(), QPoint(0, 0));
    setGeometry(QRect(at, marked_->size()).adjusted(-kRing, -kRing, kRing, kRing));
    show();
    raise();
    update();
}

bool FocusMark::eventFilter(QObject* watched, QEvent* event) {
    if (watched == marked_) {
        switch (event->type()) {
            case QEvent::Move:
            case QEvent::Resize:
            case QEvent::Show:
            case QEvent::Hide:
                place();
                break;
            default:
                break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FocusMark::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(palette().color(QPalette::Highlight), kRing));
    painter.setBrush(Qt::NoBrush);
    // The pen is centred on its path, so the inset of 1 keeps the whole 2-pixel stroke inside the
    // widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 3, 3);
}

}  // namespace tarvelo
