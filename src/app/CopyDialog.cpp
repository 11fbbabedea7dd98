/*
 * Fills the boxes for a copy of lines and reads them back as one CopyChoice. Nothing is copied
 * here: choice() takes the widgets as they stand when it is called.
 */
#include "app/CopyDialog.h"

#include "day/MealClasses.h"
#include "ui_CopyDialog.h"

namespace tarvelo {

CopyDialog::CopyDialog(const QDate& shownDay, const QStringList& otherUsers, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::CopyDialog>()) {
    ui_->setupUi(this);
    // The item's empty data, not its caption, is what choice() hands back to mean the whole day.
    ui_->复制_餐类框->addItem(QStringLiteral("全天"), QString());
    for (const MealClass& meal : mealClasses()) ui_->复制_餐类框->addItem(meal.name, meal.name);
    // Most days are like the day before: yesterday's breakfast is one choice away.
    ui_->复制_日期框->setDate(shownDay.addDays(-1));
    ui_->复制_用户框->addItems(otherUsers);
    if (otherUsers.isEmpty()) {
        ui_->复制_给用户钮->setEnabled(false);
        ui_->复制_用户框->setEnabled(false);
    }
    connect(ui_->复制_确定, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui_->复制_取消, &QPushButton::clicked, this, &QDialog::reject);
}

CopyDialog::~CopyDialog() = default;

CopyChoice CopyDialog::choice() const {
    CopyChoice choice;
    choice.mealClass = ui_->复制_餐类框->currentData().toString();
    // A disabled button may still be checked, so the count keeps this false when there is no user
    // to copy to.
    choice.toOtherUser = ui_->复制_给用户钮->isChecked() && ui_->复制_用户框->count() > 0;
    choice.from = ui_->复制_日期框->date();
    choice.user = ui_->复制_用户框->currentText();
    return choice;
}

}  // namespace tarvelo
