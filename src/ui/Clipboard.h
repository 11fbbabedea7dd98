#pragma once

#include <QString>
#include <functional>

namespace tarvelo {

// Puts a text on the clipboard; tests may replace the writer.
void putOnClipboard(const QString& text);
void setClipboardWriter(std::function<void(const QString&)> writer);

}  // namespace tarvelo
