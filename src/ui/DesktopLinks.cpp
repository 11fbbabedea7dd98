/*
 * Passes an address to the replacement opener when one is set, otherwise to the desktop's own
 * handler.
 */
#include "ui/DesktopLinks.h"

#include <QDesktopServices>

namespace tarvelo {

namespace {
std::function<void(const QUrl&)> webOpener;
}  // namespace

void openWebAddress(const QUrl& address) {
    if (webOpener) {
        webOpener(address);
        return;
    }
    QDesktopServices::openUrl(address);  // a failure is not reported
}

// An empty function brings the desktop handler back.
void setWebOpener(std::function<void(const QUrl&)> opener) {
    webOpener = std::move(opener);
}

}  // namespace tarvelo
