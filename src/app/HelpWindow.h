/*
 * A dialog that only shows its generated form, held by unique_ptr so that a forward declaration is
 * enough here.
 */
#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class HelpWindow;
}

namespace tarvelo {

class HelpWindow : public QDialog {
    Q_OBJECT

public:
    explicit HelpWindow(QWidget* parent = nullptr);
    ~HelpWindow() override;
    Ui::HelpWindow& form() { return *ui_; }

private:
    std::unique_ptr<Ui::HelpWindow> ui_;
};

}  // namespace tarvelo
