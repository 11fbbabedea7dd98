#pragma once

#include <QString>

namespace tarvelo {

// Puts a text on the clipboard.
void putOnClipboard(const QString& text);

}  // namespace tarvelo
