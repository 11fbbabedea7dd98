/*
 * Builds fixed, fully opaque colours afresh at each call.
 */
#include "ui/Colours.h"

namespace tarvelo {

QColor windowColour() {
    return QColor(202, 229, 232);
}

QColor frameColour() {
    return QColor(0, 103, 107);
}

}  // namespace tarvelo
