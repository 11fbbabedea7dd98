/*
 * Opens and closes the custom-food form and passes what is typed there to storage. A press on the
 * toggle label arrives through the event filter, a click on the add button through its signal.
 * After a successful store the panel emits the stored texts with the meal class read at that
 * moment; otherwise it shows the message and emits nothing.
 */
#include "catalogue/CustomFoodPanel.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

#include "catalogue/CustomFood.h"
#include "day/MealClasses.h"
#include "ui/Colours.h"
#include "ui/Controls.h"
#include "ui/Fonts.h"
#include "ui/Messages.h"

namespace tarvelo {

CustomFoodPanel::CustomFoodPanel(const PanelContext& context, const CustomFoodWidgets& widgets,
                                 std::function<int()> currentMealClass)
    : QObject(context.window),
      context_(context),
      ui_(widgets),
      currentMealClass_(std::move(currentMealClass)) {
    for (QLabel* caption : ui_.captions) caption->setFont(formFace("SimSun", 14));
    // It lies over the item slots, so it paints its own background.
    setBackground(ui_.panel, windowColour());
    ui_.toggle->installEventFilter(this);
    connect(ui_.add, &QPushButton::clicked, this, &CustomFoodPanel::addCustomFood);
}

bool CustomFoodPanel::eventFilter(QObject* watched, QEvent* event) {
    // Only 标签4 is watched; it answers the press of the left button, as a label can.
    if (event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        toggleCustomFoodPanel();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void CustomFoodPanel::toggleCustomFoodPanel() {
    QWidget* panel = ui_.panel;
    // isHidden tells whether the panel itself was hidden, whatever its parents' state; isVisible
    // would be false under a hidden parent as well.
    if (!panel->isHidden()) {
        panel->hide();
        return;
    }
    panel->show();
    panel->raise();  // over the item slots
    emit opened();
}

void CustomFoodPanel::close() {
    ui_.panel->hide();
}

void CustomFoodPanel::addCustomFood() {
    CustomFood food{ui_.name->text(), ui_.quantity->text(), ui_.energy->text()};
    for (int i = 0; i < kNutrientCount; ++i) food.nutrients[i] = ui_.nutrients[i]->text();
    // The qualifier is needed: plain addCustomFood would find this member function instead of the
    // one that writes to the database.
    const CustomFoodResult result = tarvelo::addCustomFood(context_.db, food);
    if (result.outcome != CustomFoodOutcome::Added) {
        // The boxes and the panel are left as they are, so the user can correct the entry.
        showMessage(context_.window, result.message);
        return;
    }
    const CustomFood& stored = result.stored;
    emit customFoodAdded(stored.name, stored.quantity, stored.energy,
                         mealClassName(currentMealClass_()));
}

}  // namespace tarvelo
