#pragma once

#include <QObject>
#include <QString>

#include "ui/PanelContext.h"

namespace tarvelo {

// Choosing the user: the name list of 组合框1 and the 登陆 button beside it.
class Login : public QObject {
    Q_OBJECT

public:
    explicit Login(const PanelContext& context);

    // Lists every registered name afresh, each once; the typed text stays.
    void fillUserList();
    // Logs in the user whose name is exactly the combo box text.
    void loginUser();

signals:
    // Another user than the one logged in so far has just logged in; sent before loggedIn.
    void userChanged(const QString& name);
    // A login succeeded: the session holds name and the banner greets that user.
    void loggedIn(const QString& name);

private:
    PanelContext context_;
};

}  // namespace tarvelo
