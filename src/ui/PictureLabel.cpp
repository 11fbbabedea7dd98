/*
 * Draws an SVG into a label's pixmap on first show, or at once when the picture changes while
 * visible.
 */
#include "ui/PictureLabel.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace tarvelo {

PictureLabel::PictureLabel(QWidget* parent) : QLabel(parent) {}

void PictureLabel::setPicture(const QString& resource) {
    picture_ = resource;
    drawn_ = false;
    if (isVisible()) drawPicture();
}

void PictureLabel::showEvent(QShowEvent* event) {
    if (!drawn_) drawPicture();
    QLabel::showEvent(event);
}

void PictureLabel::drawPicture() {
    // Set before the validity check, so a picture that cannot be read is not tried again at each
    // show.
    drawn_ = true;
    QSvgRenderer renderer(picture_);
    if (!renderer.isValid()) {
        clear();
        return;
    }
    const qreal ratio = devicePixelRatioF();
    // A 24×24 picture at ratio 2 is drawn on 48×48 pixels, yet still takes 24×24 in the layout.
    QImage image(renderer.defaultSize() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(ratio);
    setPixmap(pixmap);
}

}  // namespace tarvelo
