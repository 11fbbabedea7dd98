#pragma once

#include <QColor>
#include <cstdint>

namespace tarvelo {

// Colours are written as 0x00BBGGRR values, blue in the high byte.
QColor fromColorRef(std::uint32_t bgr);

// The main window's own colours: its background (RGB 202, 229, 232) and its frame
// (RGB 0, 103, 107).
QColor windowColour();
QColor frameColour();

}  // namespace tarvelo
