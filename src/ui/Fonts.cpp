#include "ui/Fonts.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QStringList>
#include <QWidget>
#include <algorithm>

namespace tarvelo {

void registerFontSubstitutions() {
    const QStringList song = {QStringLiteral("Noto Serif CJK SC"),
                              QStringLiteral("Noto Sans CJK SC"), QStringLiteral("AR PL UMing CN"),
                              QStringLiteral("WenQuanYi Zen Hei")};
    const QStringList hei = {QStringLiteral("Noto Sans CJK SC"),
                             QStringLiteral("WenQuanYi Zen Hei"),
                             QStringLiteral("Noto Serif CJK SC")};
    QFont::insertSubstitutions(QStringLiteral("SimSun"), song);
    QFont::insertSubstitutions(QStringLiteral("宋体"), song);
    QFont::insertSubstitutions(QStringLiteral("SimHei"), hei);
    QFont::insertSubstitutions(QStringLiteral("黑体"), hei);
}

void applyDefaultFont(QApplication& app) {
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(12);
    app.setFont(font);
}

}  // namespace tarvelo

namespace tarvelo {

QFont faceFitting(const QFont& face, const QString& text, int limit) {
    const int needed = QFontMetrics(face).horizontalAdvance(text);
    if (limit <= 0 || needed < limit) return face;
    // Faces come in whole pixel sizes: a size a few hundredths smaller draws at the same
    // pixels, so the size steps down until the text fits.
    QFont smaller = face;
    const bool pixels = smaller.pixelSize() > 0;
    const qreal full = pixels ? smaller.pixelSize() : smaller.pointSizeF();
    // The ratio of the widths gives the first size: 12 pixels, 120 wide with a limit of 100,
    // starts at 10, then tries 9.625 and 9.25, both cut to 9. Below three quarters the search ends
    // and the text may still be too wide; a first size already below that leaves the face
    // unchanged.
    for (qreal size = full * limit / needed; size >= full * 0.75; size -= full / 32) {
        if (pixels) {
            smaller.setPixelSize(std::max(1, int(size)));
        } else {
            smaller.setPointSizeF(size);
        }
        if (QFontMetrics(smaller).horizontalAdvance(text) < limit) return smaller;
    }
    return smaller;
}

QFont formFace(const char* family, int pixels, bool bold) {
    QFont face(QString::fromUtf8(family));
    face.setPixelSize(pixels);
    face.setBold(bold);
    return face;
}

void setFormFont(std::initializer_list<QWidget*> controls, const QFont& face) {
    for (QWidget* control : controls) control->setFont(face);
}

void setCaptionFont(QWidget* groupBox, const QFont& face) {
    // Children inherit the group box's font, so those without a font of their own are pinned to
    // the application's first; the new face then reaches the caption and not them.
    for (QWidget* child : groupBox->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->testAttribute(Qt::WA_SetFont)) child->setFont(QApplication::font());
    }
    groupBox->setFont(face);
}

}  // namespace tarvelo
