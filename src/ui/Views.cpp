#include "ui/Views.h"

#include <QApplication>
#include <QSet>
#include <QWidget>

#include "ui/Accessibility.h"

namespace tarvelo {

namespace {

void showAt(QWidget* panel, int x, int y) {
    panel->move(x, y);
    panel->show();
    panel->raise();
}

// The keys go into the panel on top (its focus proxy, or its first control) when they were
// beneath it: the control under a panel cannot be seen, and what is typed would go into it
// unseen. Controls beside the panel (the name and date boxes above it) keep them.
void focusFirstIn(QWidget* panel) {
    if (panel->focusProxy()) {
        panel->setFocus(Qt::OtherFocusReason);
        return;
    }
    for (QWidget* w = panel->nextInFocusChain(); w != panel; w = w->nextInFocusChain()) {
        if (panel->isAncestorOf(w) && w->isVisible() && w->isEnabled() &&
            (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

void takeFocusInto(QWidget* panel) {
    const QWidget* focused = QApplication::focusWidget();
    if (!focused || panel->isAncestorOf(focused)) return;
    QWidget* window = panel->window();
    if (focused->window() != window) return;
    const QRect covered(panel->mapTo(window, QPoint()), panel->size());
    if (!covered.intersects(QRect(focused->mapTo(window, QPoint()), focused->size()))) return;
    focusFirstIn(panel);
}

// The panels that cover what lies under them. Asked of every control at each showing of a
// panel: a set, where a property is looked up by its name through each of the widget's classes.
QSet<const QWidget*>& coveringPanels() {
    static QSet<const QWidget*> panels;
    return panels;
}

}  // namespace

void markAsCovering(QWidget* panel) {
    if (!coveringPanels().contains(panel)) {
        coveringPanels().insert(panel);
        QObject::connect(panel, &QObject::destroyed, [panel] { coveringPanels().remove(panel); });
    }
    watchCovering(panel);
}

bool isCovered(const QWidget* control) {
    const QWidget* window = control->window();
    // At each level up to the window, a covering sibling stacked above the control's
    // ancestor there hides it: a view's panel over the catalogue, the calendar over the
    // diary's text. Covered where its middle is: a panel's edge over a control's margin
    // leaves it seen.
    const QPoint middle = control->rect().center();
    for (const QWidget* w = control; w != window && w->parentWidget(); w = w->parentWidget()) {
        const QWidget* parent = w->parentWidget();
        const QPoint at = control->mapTo(parent, middle);
        const QObjectList& stack = parent->children();  // bottom first, as raise() orders them
        for (qsizetype i = stack.indexOf(w) + 1; i < stack.size(); ++i) {
            const auto* panel = qobject_cast<const QWidget*>(stack[i]);
            if (panel && coveringPanels().contains(panel) && !panel->isHidden() &&
                panel->geometry().contains(at))
                return true;
        }
    }
    return false;
}

Views::Views(QObject* parent) : QObject(parent) {}

void Views::setPanels(const Panels& panels) {
    panels_ = panels;
    for (QWidget* panel : {panels_.profile, panels_.diary, panels_.charts}) {
        panel->hide();
        markAsCovering(panel);
    }
}

void Views::giveKeysTo(View view) {
    if (view != current_ || view == View::Calculator) return;
    focusFirstIn(view == View::Profile ? panels_.profile
                 : view == View::Diary ? panels_.diary
                                       : panels_.charts);
}

void Views::show(View view) {
    panels_.profile->setVisible(view == View::Profile);
    panels_.charts->setVisible(view == View::Charts);
    // The charts cover the diary panel whole and go back to it when they close.
    panels_.diary->setVisible(view == View::Diary || view == View::Charts);
    switch (view) {
        case View::Calculator:
            break;
        case View::Profile:
            showAt(panels_.profile, 8, 88);
            break;
        case View::Diary:
            showAt(panels_.diary, 8, 80);
            break;
        case View::Charts:
            showAt(panels_.diary, 8, 80);
            showAt(panels_.charts, 8, 80);
            break;
    }
    if (view != View::Calculator)
        takeFocusInto(view == View::Profile ? panels_.profile
                      : view == View::Diary ? panels_.diary
                                            : panels_.charts);
    const bool changedView = view != current_;
    current_ = view;
    if (changedView) emit changed(view);
    emit raised();
}

}  // namespace tarvelo
