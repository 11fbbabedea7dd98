#pragma once

#include <QObject>

namespace tarvelo {

class MainWindow;

// Choosing the user: the name list of 组合框1 and the 登陆 button beside it.
class Login : public QObject {
    Q_OBJECT

public:
    explicit Login(MainWindow& window);

    // Lists every registered name afresh, each once; the typed text stays.
    void fillUserList();
    // Logs in the user whose name is exactly the combo box text.
    void loginUser();

private:
    MainWindow& window_;
};

}  // namespace tarvelo
