#pragma once

#include <QUrl>
#include <functional>

namespace tarvelo {

// Hands an address (a web page, or a folder as a file: address) to the system, which opens
// it in the browser or the file manager; false when nothing could open it (no browser or
// file manager installed). Tests may replace the opener.
bool openWebAddress(const QUrl& address);
void setWebOpener(std::function<bool(const QUrl&)> opener);

}  // namespace tarvelo
