#pragma once

#include <QObject>
#include <QString>

#include "ui/PanelContext.h"

class QLabel;
class QPushButton;

namespace tarvelo {

class PopupComboBox;

// The login's own controls.
struct LoginWidgets {
    PopupComboBox* names = nullptr;  // 组合框1
    QPushButton* logIn = nullptr;    // 按钮6 登陆
    QLabel* greeting = nullptr;      // 标签15
    QLabel* title = nullptr;         // 标题签, which greets the user by name
};

// Choosing the user: the name list of 组合框1 and the 登陆 button beside it.
class Login : public QObject {
    Q_OBJECT

public:
    Login(const PanelContext& context, const LoginWidgets& widgets);

    // Lists every registered name afresh, each once; the typed text stays.
    void fillUserList();
    // Logs in the user whose name is exactly the combo box text.
    void loginUser();
    // Nobody is logged in any more: the session and the greeting say so.
    void logOut();

signals:
    // The name is a registered user's and the login goes ahead: what is unsaved of the user
    // logged in so far is due now, before the switch.
    void aboutToLogIn(const QString& name);
    // Another user than the one logged in so far has just logged in; sent before loggedIn.
    void userChanged(const QString& name);
    // A login succeeded: the session holds name and the banner greets that user.
    void loggedIn(const QString& name);

private:
    PanelContext context_;
    LoginWidgets ui_;
    // What the greeting and the title say while nobody is logged in.
    QString loggedOutGreeting_;
    QString loggedOutTitle_;
};

}  // namespace tarvelo
