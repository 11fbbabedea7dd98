/*
 * Sets fonts at three levels: substitutes for font names, the application's default, and faces
 * given to single controls. setCaptionFont() copies the application font as it is at that moment,
 * so applyDefaultFont() belongs before it.
 */
#include "ui/Fonts.h"

#include <QApplication>
#include <QFont>
#include <QStringList>
#include <QWidget>

namespace tarvelo {

void registerFontSubstitutions() {
    const QStringList song = {QStringLiteral("Noto Serif CJK SC"),
                              QStringLiteral("Noto Sans CJK SC"), QStringLiteral("AR PL UMing CN"),
                              QStringLiteral("WenQuanYi Zen Hei")};
    const QStringList hei = {QStringLiteral("Noto Sans CJK SC"),
                             QStringLiteral("WenQuanYi Zen Hei"),
                             QStringLiteral("Noto Serif CJK SC")};
    // Each face is entered under its Latin and its Chinese name, because substitutes are looked up
    // by the name asked for.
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
    // The children get the application font before the box gets its face, or they would inherit
    // the caption's. Those with a font of their own keep it, and deeper descendants inherit from
    // the direct children. A child added later is not covered, so the box should be filled first.
    for (QWidget* child : groupBox->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->testAttribute(Qt::WA_SetFont)) child->setFont(QApplication::font());
    }
    groupBox->setFont(face);
}

}  // namespace tarvelo
