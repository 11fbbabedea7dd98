#pragma once

#include <QUrl>
#include <functional>

namespace tarvelo {

// Hands an address (a web page, or a folder as a file: address) to the system, which opens
// it in the browser or the file manager; tests may replace the opener.
void openWebAddress(const QUrl& address);
void setWebOpener(std::function<void(const QUrl&)> opener);

}  // namespace tarvelo
