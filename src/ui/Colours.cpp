#include "ui/Colours.h"

namespace tarvelo {

QColor fromColorRef(std::uint32_t bgr) {
    return QColor(static_cast<int>(bgr & 0xff), static_cast<int>((bgr >> 8) & 0xff),
                  static_cast<int>((bgr >> 16) & 0xff));
}

QColor windowColour() {
    return fromColorRef(0x00E8E5CA);
}

QColor frameColour() {
    return fromColorRef(0x006B6700);
}

}  // namespace tarvelo
