#pragma once

#include <QColor>
#include <cstdint>

namespace tarvelo {

// Colours are written as 0x00BBGGRR values, blue in the high byte.
QColor fromColorRef(std::uint32_t bgr);

}  // namespace tarvelo
