/*
 * Turns the form's controls into an ExportChoice, which the caller reads with choice() after the
 * dialog is accepted. The constructor sets the starting user and dates, and the all-days box
 * switches the date fields off and on. With no user, only the option for everyone can be chosen.
 */
#include "app/ExportDialog.h"

#include <algorithm>

#include "data/Clock.h"
#include "ui_ExportDialog.h"

namespace tarvelo {

ExportDialog::ExportDialog(const QString& user, const QDate& first, const QDate& last,
                           QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::ExportDialog>()), user_(user) {
    ui_->setupUi(this);
    if (user.isEmpty()) {
        ui_->导出_单选框1->setText(QStringLiteral("只导出当前用户的记录（没有登陆）"));
        ui_->导出_单选框1->setEnabled(false);
        ui_->导出_单选框2->setChecked(true);
    } else {
        ui_->导出_单选框1->setText(QStringLiteral("只导出“%1”的记录").arg(user));
        ui_->导出_单选框1->setChecked(true);
    }
    const QDate today = clock::today();
    ui_->导出_开始日期->setDate(first.isValid() ? first : today);
    ui_->导出_结束日期->setDate(last.isValid() ? last : today);
    const auto followAllDays = [this](bool all) {
        for (QWidget* w :
             {static_cast<QWidget*>(ui_->导出_开始日期), static_cast<QWidget*>(ui_->导出_结束日期),
              static_cast<QWidget*>(ui_->导出_标签1), static_cast<QWidget*>(ui_->导出_标签2)}) {
            w->setEnabled(!all);
        }
    };
    // toggled fires only on a change, so the form's starting state is applied once by hand.
    followAllDays(ui_->导出_全部日期->isChecked());
    connect(ui_->导出_全部日期, &QCheckBox::toggled, this, followAllDays);
    connect(ui_->导出_确定, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui_->导出_取消, &QPushButton::clicked, this, &QDialog::reject);
}

ExportDialog::~ExportDialog() = default;

ExportChoice ExportDialog::choice() const {
    ExportChoice choice;
    // An empty user stands for everyone's rows.
    if (ui_->导出_单选框1->isChecked()) choice.user = user_;
    if (!ui_->导出_全部日期->isChecked()) {
        // Either way round: the earlier date is where the range starts.
        choice.from = std::min(ui_->导出_开始日期->date(), ui_->导出_结束日期->date());
        // Dates entered as the 9th and then the 3rd give a range from the 3rd to the 9th.
        choice.to = std::max(ui_->导出_开始日期->date(), ui_->导出_结束日期->date());
    }
    return choice;
}

}  // namespace tarvelo
