/*
 * Replaces the clipboard's content; QApplication must already exist.
 */
#include "ui/Clipboard.h"

#include <QApplication>
#include <QClipboard>

namespace tarvelo {

void putOnClipboard(const QString& text) {
    QApplication::clipboard()->setText(text);
}

}  // namespace tarvelo
