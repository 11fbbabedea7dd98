#include "profile/Login.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "data/Database.h"
#include "data/Numbers.h"
#include "data/Session.h"
#include "profile/BodyMetrics.h"
#include "profile/ProfileData.h"
#include "ui/Fonts.h"
#include "ui/Messages.h"
#include "ui/PopupComboBox.h"

namespace tarvelo {

Login::Login(const PanelContext& context, const LoginWidgets& widgets)
    : QObject(context.window),
      context_(context),
      ui_(widgets),
      loggedOutGreeting_(widgets.greeting->text()),
      loggedOutTitle_(widgets.title->text()) {
    setFormFont({ui_.greeting}, formFace("SimSun", 16));
    connect(ui_.names, &PopupComboBox::popupAboutToShow, this, &Login::fillUserList);
    connect(ui_.logIn, &QPushButton::clicked, this, &Login::loginUser);
    // Enter in the name box does what 登陆 beside it does.
    connect(ui_.names->lineEdit(), &QLineEdit::returnPressed, this, &Login::loginUser);
}

void Login::fillUserList() {
    PopupComboBox* box = ui_.names;
    // Emptying the list would also empty the typed text, so it is put back afterwards.
    const QString typed = box->currentText();
    box->clear();
    box->addItems(userNames(context_.db));
    box->setCurrentIndex(-1);
    box->setEditText(typed);
}

void Login::logOut() {
    context_.session.logOut();
    ui_.greeting->setText(loggedOutGreeting_);
    ui_.title->setText(loggedOutTitle_);
}

void Login::loginUser() {
    DatabaseConnection& db = context_.db;
    const QString name = cleanName(ui_.names->currentText());
    if (name.isEmpty()) {
        showMessage(context_.window, QStringLiteral("请填写您的姓名"));
        return;
    }
    // The logged-out marker is never a user, even where an old file has such a row.
    if (name == kLoggedOut) {
        showMessage(context_.window, formProblemMessage(FormProblem::ReservedName));
        return;
    }
    const std::optional<UserProfile> user = findUser(db, name);
    // Exact text: a name in other letter case or with other inner spaces is not this user.
    if (!user || user->name != name) {
        showMessage(context_.window,
                    QStringLiteral("用户尚未登记， 请先到 \"个人信息\"中 填写个人资料"));
        return;
    }

    emit aboutToLogIn(name);
    const bool otherUser = context_.session.user() != name;
    context_.session.logIn(name);
    if (otherUser) emit userChanged(name);
    ui_.greeting->setText(QStringLiteral("欢迎你"));
    ui_.title->setText(QStringLiteral("    纤程簿 Tarvelo V1.0----加油  ") + name);
    // The profile panel shows the day's plan from the figures it stores for the user.
    emit loggedIn(name);
}

}  // namespace tarvelo
