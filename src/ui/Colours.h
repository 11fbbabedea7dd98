#pragma once

#include <QColor>

namespace tarvelo {

// The main window's own colours: its background (RGB 202, 229, 232) and its frame
// (RGB 0, 103, 107).
QColor windowColour();
QColor frameColour();

}  // namespace tarvelo
