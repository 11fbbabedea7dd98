#include "ui/Accessibility.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSet>
#include <QToolButton>
#include <QWidget>

#include "ui/PointsTable.h"
#include "ui/Views.h"

namespace tarvelo {

namespace {

const char* const kFrame = "readAsFrame";
const char* const kButton = "readAsButton";
const char* const kUnread = "unreadByReaders";
const char* const kChart = "readAsChart";
const char* const kCoverWatch = "coverWatch";
const char* const kHoldsCovering = "holdsCoveringPanel";

bool isRead(const QObject* child) {
    const auto* w = qobject_cast<const QWidget*>(child);
    return w && !w->isWindow() && !w->property(kUnread).toBool() && !isCovered(w) &&
           QAccessible::queryAccessibleInterface(const_cast<QWidget*>(w));
}

// The window (a frame), or a panel with a covering panel inside it (a grouping): its children
// are those a user can see.
class FrameAccessible : public QAccessibleWidget {
public:
    FrameAccessible(QWidget* w, QAccessible::Role role) : QAccessibleWidget(w, role) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            if (const auto* box = qobject_cast<const QGroupBox*>(widget())) return box->title();
        }
        return QAccessibleWidget::text(t);
    }

    int childCount() const override { return static_cast<int>(readChildren().size()); }
    QAccessibleInterface* child(int index) const override {
        const QList<QWidget*> read = readChildren();
        if (index < 0 || index >= read.size()) return nullptr;
        return QAccessible::queryAccessibleInterface(read[index]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (!child) return -1;
        return static_cast<int>(readChildren().indexOf(qobject_cast<QWidget*>(child->object())));
    }

private:
    QList<QWidget*> readChildren() const {
        QList<QWidget*> read;
        for (QObject* child : widget()->children()) {
            if (isRead(child)) read.append(static_cast<QWidget*>(child));
        }
        return read;
    }
};

// A label that acts: a button with a press.
class ActingLabelAccessible : public QAccessibleWidget {
public:
    explicit ActingLabelAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::Button) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            if (const auto* label = qobject_cast<const QLabel*>(widget())) return label->text();
        }
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override {
        if (action != pressAction()) return;
        // As the keyboard presses it: the label's owner answers Space.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QCoreApplication::sendEvent(widget(), &press);
    }
};

// Qt reads a combo box on Linux by its value alone ("轻量", ">18-30", the typed user name):
// here it is read by its name, its value beside it.
class NamedComboAccessible : public QAccessibleWidget {
public:
    explicit NamedComboAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::ComboBox) {
        QComboBox* box = comboBox();
        if (QLineEdit* edit = box->lineEdit(); edit && edit->accessibleName().isEmpty())
            edit->setAccessibleName(box->accessibleName());
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) return comboBox()->currentText();
        if (t == QAccessible::Name && !widget()->accessibleName().isEmpty())
            return widget()->accessibleName();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        s.expanded = comboBox()->view() && comboBox()->view()->isVisible();
        s.editable = comboBox()->isEditable();
        return s;
    }
    QStringList actionNames() const override { return {showMenuAction()}; }
    void doAction(const QString& action) override {
        if (action == showMenuAction()) comboBox()->showPopup();
    }

private:
    QComboBox* comboBox() const { return static_cast<QComboBox*>(widget()); }
};

// A chart: one node that says its values (its description) and opens them as a table.
class ChartAccessible : public QAccessibleWidget {
public:
    explicit ChartAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::Chart) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Description && widget()->accessibleDescription().isEmpty()) {
            if (const auto* points = dynamic_cast<const PointsSource*>(widget()))
                return describePoints(points->pointsTable());
        }
        return QAccessibleWidget::text(t);
    }

    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override {
        if (action != pressAction()) return;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(widget(), &press);
    }
};

// A toolbar button that opens a menu: the menu is its child, so its items are read (Qt
// leaves a popup out of the tree of windows), and the button has an action that opens it.
class MenuButtonAccessible : public QAccessibleWidget {
public:
    explicit MenuButtonAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::ButtonMenu) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) return button()->text();
        if (t == QAccessible::Description && widget()->accessibleDescription().isEmpty())
            return button()->toolTip();
        return QAccessibleWidget::text(t);
    }
    int childCount() const override { return menu() && menu()->isVisible() ? 1 : 0; }
    QAccessibleInterface* child(int index) const override {
        return index == 0 && childCount() == 1 ? QAccessible::queryAccessibleInterface(menu())
                                               : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child && child->object() == menu() && childCount() == 1 ? 0 : -1;
    }
    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
    void doAction(const QString& action) override {
        // The menu runs its own loop: it opens once the reader's call has been answered.
        if (action == showMenuAction() || action == pressAction())
            QMetaObject::invokeMethod(button(), &QToolButton::showMenu, Qt::QueuedConnection);
    }

private:
    QToolButton* button() const { return static_cast<QToolButton*>(widget()); }
    QMenu* menu() const {
        if (QMenu* own = button()->menu()) return own;
        return button()->defaultAction() ? button()->defaultAction()->menu() : nullptr;
    }
};

QAccessibleInterface* programInterfaces(const QString& className, QObject* object) {
    auto* w = qobject_cast<QWidget*>(object);
    if (!w) return nullptr;
    if (w->property(kFrame).toBool()) return new FrameAccessible(w, QAccessible::Window);
    if (w->property(kHoldsCovering).toBool()) return new FrameAccessible(w, QAccessible::Grouping);
    if (w->property(kButton).toBool()) return new ActingLabelAccessible(w);
    if (w->property(kChart).toBool()) return new ChartAccessible(w);
    if (className == QLatin1String("QToolButton")) {
        auto* button = static_cast<QToolButton*>(w);
        if (button->menu() || (button->defaultAction() && button->defaultAction()->menu()))
            return new MenuButtonAccessible(w);
    }
    if (className == QLatin1String("QComboBox")) return new NamedComboAccessible(w);
    return nullptr;
}

// Tells a screen reader of the controls a panel's showing or hiding covered or uncovered, as
// if they had gone or come: it may hold the window's children from before.
class CoverWatch : public QObject {
public:
    explicit CoverWatch(QWidget* window) : QObject(window), window_(window) {
        covered_ = coveredNow();
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show || event->type() == QEvent::Hide) {
            // After the show or hide is done and the panels are stacked as they will stay.
            QMetaObject::invokeMethod(this, &CoverWatch::tell, Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QSet<QWidget*> coveredNow() const {
        QSet<QWidget*> covered;
        for (QObject* child : window_->children()) {
            auto* w = qobject_cast<QWidget*>(child);
            if (w && !w->isWindow() && !w->isHidden() && isCovered(w)) covered.insert(w);
        }
        return covered;
    }
    void tell() {
        const QSet<QWidget*> now = coveredNow();
        if (QAccessible::isActive()) {
            for (QWidget* w : now - covered_) {
                QAccessibleEvent gone(w, QAccessible::ObjectDestroyed);
                QAccessible::updateAccessibility(&gone);
            }
            for (QWidget* w : covered_ - now) {
                QAccessibleEvent back(w, QAccessible::ObjectCreated);
                QAccessible::updateAccessibility(&back);
            }
        }
        covered_ = now;
    }

    QWidget* window_;
    QSet<QWidget*> covered_;
};

}  // namespace

// A mark set on a control that a screen reader has already been told of: what it was told
// is forgotten, so that the next question is answered by programInterfaces.
void readAfresh(QWidget* w) {
    if (QAccessibleInterface* told = QAccessible::queryAccessibleInterface(w))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(told));
}

void useProgramAccessibility() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    QAccessible::installFactory(programInterfaces);
}

void markAsFrame(QWidget* window) {
    window->setProperty(kFrame, true);
    readAfresh(window);
}

void markAsButton(QWidget* label, const QString& description) {
    label->setProperty(kButton, true);
    readAfresh(label);
    label->setAccessibleDescription(description);
}

void markAsChart(QWidget* chart) {
    chart->setProperty(kChart, true);
    readAfresh(chart);
}

void chartPointsChanged(QWidget* chart) {
    QAccessibleEvent changed(chart, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&changed);
}

void watchCovering(QWidget* panel) {
    QWidget* parent = panel->parentWidget();
    // One watch for the children of each widget that holds covering panels, kept with it.
    auto* watch = static_cast<CoverWatch*>(parent->property(kCoverWatch).value<QObject*>());
    if (!watch) {
        watch = new CoverWatch(parent);
        parent->setProperty(kCoverWatch, QVariant::fromValue<QObject*>(watch));
    }
    panel->installEventFilter(watch);
    if (!parent->isWindow()) {
        parent->setProperty(kHoldsCovering, true);
        readAfresh(parent);
    }
}

void hideFromReaders(QWidget* control) {
    control->setProperty(kUnread, true);
}

}  // namespace tarvelo
