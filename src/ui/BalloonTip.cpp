#include "ui/BalloonTip.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QStyleOptionFrame>
#include <QStylePainter>
#include <QToolTip>
#include <algorithm>

namespace tarvelo {

BalloonTip::BalloonTip(QWidget* owner)
    : QLabel(owner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput) {
    setObjectName(QStringLiteral("balloonTip"));
    setTextFormat(Qt::PlainText);
    setAttribute(Qt::WA_ShowWithoutActivating);
    // The look of the system's tips.
    setForegroundRole(QPalette::ToolTipText);
    setBackgroundRole(QPalette::ToolTipBase);
    setPalette(QToolTip::palette());
    setFont(QToolTip::font());
    setMargin(3 + style()->pixelMetric(QStyle::PM_ToolTipLabelFrameWidth, nullptr, this));
    setAlignment(Qt::AlignLeft | Qt::AlignTop);

    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &QWidget::hide);
}

void BalloonTip::popUp(const QPoint& globalPos, const QString& text, QWidget* anchor,
                       int msecDisplayTime) {
    release();
    setText(text);
    adjustSize();
    // The measured width leaves no room after the widest line of mixed Chinese and digits:
    // a character's width more keeps it off the frame.
    resize(width() + fontMetrics().averageCharWidth(), height());

    // Below and right of the pointer, as the system places its tips, so that the tip never
    // lies under the pointer; turned to the other side where the screen ends.
    QPoint at = globalPos + QPoint(2, 16);
    if (const QScreen* screen = QGuiApplication::screenAt(globalPos)) {
        const QRect room = screen->availableGeometry();
        if (at.x() + width() > room.right()) at.setX(globalPos.x() - 4 - width());
        if (at.y() + height() > room.bottom()) at.setY(globalPos.y() - 4 - height());
        at.setX(std::max(at.x(), room.left()));
        at.setY(std::max(at.y(), room.top()));
    }
    move(at);

    anchor_ = anchor;
    if (anchor) {
        anchor->installEventFilter(this);
        anchorWindow_ = anchor->window();
        if (anchorWindow_ != anchor) anchorWindow_->installEventFilter(this);
    }
    show();
    raise();
    timer_.start(msecDisplayTime);
}

bool BalloonTip::eventFilter(QObject* watched, QEvent* event) {
    if (!isVisible()) return false;
    const QEvent::Type type = event->type();
    if (watched == anchor_ && (type == QEvent::Leave || type == QEvent::Hide)) hide();
    if (watched == anchorWindow_ &&
        (type == QEvent::WindowDeactivate || type == QEvent::Move || type == QEvent::Hide)) {
        hide();
    }
    // While the tip is up, the control's own hover tip would cover it.
    return watched == anchor_ && type == QEvent::ToolTip && isVisible();
}

void BalloonTip::paintEvent(QPaintEvent* event) {
    QStylePainter painter(this);
    QStyleOptionFrame panel;
    panel.initFrom(this);
    painter.drawPrimitive(QStyle::PE_PanelTipLabel, panel);
    painter.end();
    QLabel::paintEvent(event);
}

void BalloonTip::hideEvent(QHideEvent* event) {
    release();
    QLabel::hideEvent(event);
}

void BalloonTip::release() {
    timer_.stop();
    if (anchor_) anchor_->removeEventFilter(this);
    if (anchorWindow_) anchorWindow_->removeEventFilter(this);
    anchor_ = nullptr;
    anchorWindow_ = nullptr;
}

}  // namespace tarvelo
