/*
 * Puts work off until a widget's first show event, using an event filter owned by the widget, so a
 * widget destroyed before it shows takes its work with it.
 */
#include "ui/FirstShow.h"

#include <QEvent>
#include <QWidget>

namespace tarvelo {

namespace {

class FirstShowWatch : public QObject {
public:
    FirstShowWatch(QWidget* widget, std::function<void()> work)
        : QObject(widget), work_(std::move(work)) {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched == parent()) {
            // Removed before work runs, so that hiding and showing the widget inside work cannot
            // start it again.
            watched->removeEventFilter(this);
            const auto work = std::move(work_);
            deleteLater();
            work();
        }
        return false;
    }

private:
    std::function<void()> work_;
};

}  // namespace

void whenFirstShown(QWidget* widget, std::function<void()> work) {
    if (widget->isVisible()) {
        work();
        return;
    }
    new FirstShowWatch(widget, std::move(work));
}

}  // namespace tarvelo
