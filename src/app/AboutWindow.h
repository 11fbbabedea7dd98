#pragma once

#include <QDialog>
#include <memory>

#include "data/Settings.h"

namespace Ui {
class AboutWindow;
}

namespace tarvelo {

class AboutWindow : public QDialog {
    Q_OBJECT

public:
    // databasePath: the file in use, shown with a button that opens its folder.
    AboutWindow(const Settings& settings, const QString& databasePath, QWidget* parent = nullptr);
    ~AboutWindow() override;
    Ui::AboutWindow& form() { return *ui_; }

    // The four contact lines, each followed by an empty line.
    static QString contactText(const Settings& settings);

private:
    std::unique_ptr<Ui::AboutWindow> ui_;
};

}  // namespace tarvelo
