#pragma once

class QApplication;

namespace tarvelo {

// The window asks for 宋体 (SimSun) and 黑体 (SimHei); on a system without them these
// substitutions pick the installed CJK faces, so the same form looks alike everywhere.
void registerFontSubstitutions();

// The face and pixel size every control without a font of its own uses.
void applyDefaultFont(QApplication& app);

}  // namespace tarvelo
