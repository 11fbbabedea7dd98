/*
 * Builds the help form; the destructor sits here, where Ui::HelpWindow is complete.
 */
#include "app/HelpWindow.h"

#include "ui_HelpWindow.h"

namespace tarvelo {

HelpWindow::HelpWindow(QWidget* parent) : QDialog(parent), ui_(std::make_unique<Ui::HelpWindow>()) {
    ui_->setupUi(this);
}

HelpWindow::~HelpWindow() = default;

}  // namespace tarvelo
