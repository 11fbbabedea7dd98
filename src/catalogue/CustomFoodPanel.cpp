/*
 * Runs the custom-food panel: opens and closes it over the item slots, hands the typed texts to
 * the storing function, and reports the outcome by a message or by customFoodAdded. The panel's
 * own hidden flag is the only record of whether it is open.
 */
#include "catalogue/CustomFoodPanel.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "catalogue/CustomFood.h"
#include "day/MealClasses.h"
#include "ui/Colours.h"
#include "ui/Controls.h"
#include "ui/Fonts.h"
#include "ui/Messages.h"
#include "ui/Views.h"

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
    markAsCovering(ui_.panel);
    connect(ui_.toggle, &QPushButton::clicked, this, &CustomFoodPanel::toggleCustomFoodPanel);
    connect(ui_.add, &QPushButton::clicked, this, &CustomFoodPanel::addCustomFood);
    connect(ui_.close, &QPushButton::clicked, this, &CustomFoodPanel::close);
}

void CustomFoodPanel::toggleCustomFoodPanel() {
    QWidget* panel = ui_.panel;
    // isHidden() reads the panel's own flag; isVisible() would also be false while a parent is
    // hidden, and an open panel would then count as closed.
    if (!panel->isHidden()) {
        close();
        return;
    }
    panel->show();
    panel->raise();  // over the item slots
    // Opened from the keyboard, the keys go on into the name box.
    if (ui_.toggle->hasFocus()) ui_.name->setFocus(Qt::TabFocusReason);
    emit opened();
}

void CustomFoodPanel::close() {
    // Focus is read before hiding, because Qt moves it off a widget that gets hidden.
    const QWidget* focused = QApplication::focusWidget();
    const bool keysInside = focused && ui_.panel->isAncestorOf(focused);
    ui_.panel->hide();
    if (keysInside) ui_.toggle->setFocus(Qt::OtherFocusReason);
}

bool CustomFoodPanel::isOpen() const {
    return !ui_.panel->isHidden();
}

void CustomFoodPanel::addCustomFood() {
    CustomFood food{ui_.name->text(), ui_.quantity->text(), ui_.energy->text()};
    for (int i = 0; i < kNutrientCount; ++i) food.nutrients[i] = ui_.nutrients[i]->text();
    // Qualified because this method's own name hides the free function.
    const CustomFoodResult result = tarvelo::addCustomFood(context_.db, food);
    // The boxes keep their texts and the panel stays open, so the entry can be corrected and added
    // again.
    if (result.outcome != CustomFoodOutcome::Added) {
        showMessage(context_.window, result.message);
        return;
    }
    const CustomFood& stored = result.stored;
    emit customFoodAdded(stored.name, stored.quantity, stored.energy,
                         mealClassName(currentMealClass_()));
}

}  // namespace tarvelo
