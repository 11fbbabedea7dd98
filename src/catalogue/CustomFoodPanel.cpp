#include "catalogue/CustomFoodPanel.h"

#include <QMouseEvent>

#include "catalogue/CustomFood.h"
#include "ui/Services.h"
#include "ui_MainWindow.h"

namespace tarvelo {

CustomFoodPanel::CustomFoodPanel(const PanelContext& context,
                                 std::function<QString()> currentMealClass)
    : QObject(context.window), context_(context), currentMealClass_(std::move(currentMealClass)) {
    Ui::MainWindow& ui = context_.form;
    ui.标签4->installEventFilter(this);
    connect(ui.按钮5, &QPushButton::clicked, this, &CustomFoodPanel::addCustomFood);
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
    QWidget* panel = context_.form.分组框2;
    if (!panel->isHidden()) {
        panel->hide();
        return;
    }
    panel->show();
    panel->raise();  // over the item slots
}

void CustomFoodPanel::addCustomFood() {
    Ui::MainWindow& ui = context_.form;
    const CustomFood food{ui.编辑框3->text(), ui.编辑框4->text(), ui.编辑框6->text()};
    const CustomFoodResult result = tarvelo::addCustomFood(context_.db, food);
    if (result.outcome != CustomFoodOutcome::Added) {
        showMessage(context_.window, result.message);
        return;
    }
    emit customFoodAdded(food.name, food.quantity, food.energy, currentMealClass_());
}

}  // namespace tarvelo
