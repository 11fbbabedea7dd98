#include "app/HelpWindow.h"

#include <QPushButton>

#include "ui_HelpWindow.h"

namespace tarvelo {

HelpWindow::HelpWindow(QWidget* parent) : QDialog(parent), ui_(std::make_unique<Ui::HelpWindow>()) {
    ui_->setupUi(this);
    // The keys are the frame's second page: 快捷键 turns to it, 使用方法 back.
    connect(ui_->按钮1, &QPushButton::clicked, this, [this] {
        const bool keys = ui_->标签3->isHidden();
        ui_->标签3->setVisible(keys);
        ui_->标签1->setVisible(!keys);
        ui_->按钮1->setText(keys ? QStringLiteral("使用方法") : QStringLiteral("快捷键"));
    });
}

HelpWindow::~HelpWindow() = default;

}  // namespace tarvelo
