#pragma once

#include <QUrl>
#include <functional>

namespace tarvelo {

// Hands a web address to the system's browser; tests may replace the opener.
void openWebAddress(const QUrl& address);
void setWebOpener(std::function<void(const QUrl&)> opener);

}  // namespace tarvelo
