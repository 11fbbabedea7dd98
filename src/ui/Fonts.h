#pragma once

#include <QFont>
#include <initializer_list>

class QApplication;
class QWidget;

namespace tarvelo {

// The window asks for 宋体 (SimSun) and 黑体 (SimHei); on a system without them these
// substitutions pick the installed CJK faces, so the same form looks alike everywhere.
void registerFontSubstitutions();

// The face and pixel size every control without a font of its own uses.
void applyDefaultFont(QApplication& app);

// A face of the form: family "SimSun" (宋体) or "SimHei" (黑体) at a pixel size.
QFont formFace(const char* family, int pixels, bool bold = false);

// The face, or a smaller one down to three quarters of it, in which the text's width is less
// than limit: a text a little too wide for its place is drawn whole rather than cut. Where no
// size down to three quarters fits, the text is cut in the face given back.
QFont faceFitting(const QFont& face, const QString& text, int limit);
// Gives each control that face. Set on the controls themselves rather than by a style sheet
// on the window, which would send every control of the form through the style sheet
// machinery when it is polished.
void setFormFont(std::initializer_list<QWidget*> controls, const QFont& face);
// A group box's caption only: a font set on a widget passes to its children, whose own text
// keeps the application font.
void setCaptionFont(QWidget* groupBox, const QFont& face);

}  // namespace tarvelo
