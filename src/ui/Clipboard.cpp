#include "ui/Clipboard.h"

#include <QApplication>
#include <QClipboard>

namespace tarvelo {

namespace {
std::function<void(const QString&)> clipboardWriter;
}  // namespace

void putOnClipboard(const QString& text) {
    if (clipboardWriter) {
        clipboardWriter(text);
        return;
    }
    QApplication::clipboard()->setText(text);
}

void setClipboardWriter(std::function<void(const QString&)> writer) {
    clipboardWriter = std::move(writer);
}

}  // namespace tarvelo
