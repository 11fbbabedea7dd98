/*
 * Paints a button in layers: background colour, picture, then caption, with colour and picture
 * chosen in paintEvent() by whether the button is down or hovered. The setters and the enter and
 * leave events only store state and ask for a repaint. picture() prepares the resource at the
 * button's size in device pixels and puts it in Qt's pixmap cache, so that later repaints can
 * reuse it.
 */
#include "ui/ImageButton.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QSvgRenderer>

namespace tarvelo {

namespace {

// Pictures are drawn at the button's size; SVGs are rendered, bitmaps scaled.
QPixmap picture(const QString& resource, const QSize& size, qreal ratio) {
    if (resource.isEmpty() || size.isEmpty()) return {};
    // A button of 80 x 24 at a ratio of 1.5 needs 120 x 36 pixels to look sharp.
    const QSize pixels = size * ratio;
    const QString key =
        QStringLiteral("imgbtn:%1:%2x%3").arg(resource).arg(pixels.width()).arg(pixels.height());
    QPixmap result;
    if (QPixmapCache::find(key, &result)) return result;
    if (resource.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)) {
        QSvgRenderer renderer(resource);
        QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, and an SVG need not cover them all.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer.render(&painter);
        painter.end();
        result = QPixmap::fromImage(image);
    } else {
        // The proportions are given up so that the bitmap fills the whole button.
        result = QPixmap(resource).scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    // With the ratio set, 120 x 36 pixels at 1.5 are drawn as 80 x 24 and fit the button exactly.
    result.setDevicePixelRatio(ratio);
    QPixmapCache::insert(key, result);
    return result;
}

}  // namespace

ImageButton::ImageButton(QWidget* parent) : QAbstractButton(parent) {
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::TabFocus);
}

void ImageButton::setFirstPicture(const QString& resource) {
    first_ = resource;
    update();
}

void ImageButton::setSecondPicture(const QString& resource) {
    second_ = resource;
    update();
}

void ImageButton::setStateColours(const QColor& normal, const QColor& hovered,
                                  const QColor& pressed) {
    // The indexes are the state numbers of paintEvent(). An invalid colour leaves that state
    // without a background.
    colours_[0] = normal;
    colours_[1] = hovered;
    colours_[2] = pressed;
    update();
}

// Copies the values once; later changes to the other button are not followed. The hovered state
// stays this button's own.
void ImageButton::copyLookFrom(const ImageButton& other) {
    resize(other.size());
    setText(other.text());
    setFont(other.font());
    setPalette(other.palette());
    setToolTip(other.toolTip());
    setCursor(other.cursor());
    first_ = other.first_;
    second_ = other.second_;
    for (int i = 0; i < 3; ++i) colours_[i] = other.colours_[i];
    update();
}

// A fixed size, whatever the picture's own: the picture is stretched to the size the button gets.
QSize ImageButton::sizeHint() const {
    return {80, 24};
}

void ImageButton::enterEvent(QEnterEvent* event) {
    hovered_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void ImageButton::leaveEvent(QEvent* event) {
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void ImageButton::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        event->modifiers() == Qt::NoModifier) {
        // click() runs a whole press and release, so clicked() is emitted as after a mouse click.
        // Enter with Shift or Ctrl held goes on to the base class.
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);  // Space
}

void ImageButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Pressed wins over hovered, and a press by keyboard counts without the mouse being there.
    const int state = isDown() ? 2 : (hovered_ ? 1 : 0);
    if (colours_[state].isValid()) painter.fillRect(rect(), colours_[state]);

    // Without a second picture the first serves all three states.
    const QString& resource = (state != 0 && !second_.isEmpty()) ? second_ : first_;
    const QPixmap pix = picture(resource, size(), devicePixelRatioF());
    if (!pix.isNull()) {
        // Reached only when there is neither a picture nor a colour for this state.
        painter.drawPixmap(0, 0, pix);
    } else if (!colours_[state].isValid()) {
        // A button without picture or colour still needs to look pressable.
        painter.setPen(palette().color(QPalette::Mid));
        painter.setBrush(palette().color(state == 2 ? QPalette::Midlight : QPalette::Button));
        // The outline reaches one pixel past the rectangle on the right and below, so it is made
        // one smaller to stay inside.
        painter.drawRoundedRect(rect().adjusted(0, 0, -1, -1), 3, 3);
    }
    if (!text().isEmpty()) {
        painter.setPen(isEnabled() ? palette().color(QPalette::ButtonText)
                                   : palette().color(QPalette::Disabled, QPalette::ButtonText));
        painter.setFont(font());
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
}

}  // namespace tarvelo
