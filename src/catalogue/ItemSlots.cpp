#include "catalogue/ItemSlots.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <algorithm>

#include "ui/Accessibility.h"
#include "ui/Colours.h"
#include "ui/Controls.h"
#include "ui/ElidingLabel.h"
#include "ui/ImageButton.h"

namespace tarvelo {

ItemSlots::ItemSlots(const ItemSlot& templates, QObject* parent) : QObject(parent) {
    QLabel* const nameTemplate = templates.name;
    QLabel* const energyTemplate = templates.energy;
    QGroupBox* const frameTemplate = templates.frame;
    ImageButton* const addTemplate = templates.add;
    ImageButton* const listTemplate = templates.list;
    const int left = nameTemplate->x();
    for (int n = 1; n <= kCount; ++n) {
        ItemSlot slot;
        slot.name = copyControl(nameTemplate);
        slot.energy = copyControl(energyTemplate);
        slot.frame = copyControl(frameTemplate);
        slot.add = copyControl(addTemplate);
        slot.list = copyControl(listTemplate);

        const int x = n % 2 == 1 ? left : left + 200;
        const int row = n % 2 == 1 ? n - 1 : n - 2;
        moveControl(slot.name, x, nameTemplate->y() + 30 * row);
        moveControl(slot.energy, x, energyTemplate->y() + 30 * row);
        moveControl(slot.frame, x - 16, frameTemplate->y() + 30 * row);
        moveControl(slot.add, x + 104, addTemplate->y() + 30 * row);
        // The list button stands under the add button's right end, so that the energy beside
        // it has room for a custom food's portion ("19999.9大卡/4999.9克").
        moveControl(slot.list, x + 104 + addTemplate->width() - listTemplate->width(),
                    listTemplate->y() + 30 * row);

        // Copies stand where their templates stand in the stacking order: above the
        // frame, beneath the panels that cover the catalogue.
        slot.name->stackUnder(nameTemplate);
        slot.energy->stackUnder(energyTemplate);
        slot.frame->stackUnder(frameTemplate);
        slot.add->stackUnder(addTemplate);
        slot.list->stackUnder(listTemplate);
        // The add button covers the right end of the name label: long names end in "…"
        // before it instead of running under it.
        slot.name->setContentsMargins(0, 0, std::max(0, slot.name->width() - 104), 0);
        // Cut in the middle: two long names that begin alike still look apart.
        if (auto* eliding = qobject_cast<ElidingLabel*>(slot.name))
            eliding->setElideMode(Qt::ElideMiddle);

        for (QWidget* w : {static_cast<QWidget*>(slot.name), static_cast<QWidget*>(slot.energy),
                           static_cast<QWidget*>(slot.frame)}) {
            setBackground(w, windowColour());
        }
        slot.add->setStateColours(windowColour());
        slot.list->setStateColours(windowColour());

        setTag(slot.name, n);
        setTag(slot.energy, n + 30);
        setTag(slot.add, n + 10);
        setTag(slot.list, n + 40);

        connect(slot.add, &QAbstractButton::clicked, this, [this, n] { emit addPressed(n); });
        connect(slot.list, &QAbstractButton::clicked, this, [this, n] { emit listPressed(n); });
        slot.name->installEventFilter(this);
        // The name opens its details tip from the keyboard too (Space or Enter), and a screen
        // reader takes it for the button it is.
        slot.name->setFocusPolicy(Qt::TabFocus);
        markAsButton(slot.name, QStringLiteral("按空格键显示详细信息"));

        for (QWidget* w : {static_cast<QWidget*>(slot.frame), static_cast<QWidget*>(slot.name),
                           static_cast<QWidget*>(slot.energy), static_cast<QWidget*>(slot.add),
                           static_cast<QWidget*>(slot.list)}) {
            w->show();
        }
        slots_[n - 1] = slot;
    }
}

bool ItemSlots::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Space && key != Qt::Key_Return && key != Qt::Key_Enter) return false;
        for (int n = 1; n <= kCount; ++n) {
            QLabel* name = slots_[n - 1].name;
            if (watched != name) continue;
            emit nameClicked(n, name->mapToGlobal(QPoint(name->height(), name->height() / 2)));
            return true;
        }
        return false;
    }
    // A name label answers a whole click, on its release: Qt closes tips at every press and
    // release, so a tip shown at the press would be gone before it was seen.
    const bool press = event->type() == QEvent::MouseButtonPress;
    const bool release = event->type() == QEvent::MouseButtonRelease;
    if (!press && !release) return QObject::eventFilter(watched, event);
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton) return QObject::eventFilter(watched, event);
    for (int n = 1; n <= kCount; ++n) {
        QLabel* name = slots_[n - 1].name;
        if (watched != name) continue;
        if (release && name->rect().contains(mouse->position().toPoint())) {
            emit nameClicked(n, mouse->globalPosition().toPoint());
        }
        return true;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace tarvelo
