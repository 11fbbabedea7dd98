#pragma once

#include <QDialog>
#include <memory>

#include "app/Settings.h"

namespace Ui {
class AboutWindow;
}

namespace tarvelo {

class AboutWindow : public QDialog {
    Q_OBJECT

public:
    explicit AboutWindow(const Settings& settings, QWidget* parent = nullptr);
    ~AboutWindow() override;
    Ui::AboutWindow& form() { return *ui_; }

    // The four contact lines, each followed by an empty line.
    static QString contactText(const Settings& settings);

private:
    std::unique_ptr<Ui::AboutWindow> ui_;
};

}  // namespace tarvelo
