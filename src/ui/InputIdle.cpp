#include "ui/InputIdle.h"

#include <QCoreApplication>
#include <QEvent>

namespace tarvelo {

InputIdleWatch::InputIdleWatch(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("inputIdle"));
    sinceInput_.start();
    QCoreApplication::instance()->installEventFilter(this);
}

bool InputIdleWatch::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        // A key is first offered to the shortcuts: one that takes it never comes as a press.
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress:
        case QEvent::InputMethod:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::TouchBegin:
            sinceInput_.restart();
            emit userActed();
            break;
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace tarvelo
