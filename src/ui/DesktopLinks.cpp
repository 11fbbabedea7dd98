/*
 * Hands an address to the opener set with setWebOpener, or to QDesktopServices while that one is
 * empty.
 */
#include "ui/DesktopLinks.h"

#include <QDesktopServices>

namespace tarvelo {

namespace {
std::function<bool(const QUrl&)> webOpener;
}  // namespace

bool openWebAddress(const QUrl& address) {
    if (webOpener) return webOpener(address);
    return QDesktopServices::openUrl(address);
}

void setWebOpener(std::function<bool(const QUrl&)> opener) {
    webOpener = std::move(opener);
}

}  // namespace tarvelo
