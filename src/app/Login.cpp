#include "app/Login.h"

#include <QLineEdit>

#include "app/MainWindow.h"
#include "data/Numbers.h"
#include "ledger/LedgerPanel.h"
#include "profile/BodyMetrics.h"
#include "profile/ProfileData.h"
#include "profile/ProfilePanel.h"
#include "ui/PopupComboBox.h"
#include "ui/Services.h"
#include "ui_MainWindow.h"

namespace tarvelo {

Login::Login(MainWindow& window) : QObject(&window), window_(window) {
    Ui::MainWindow& ui = window_.form();
    connect(ui.组合框1, &PopupComboBox::popupAboutToShow, this, &Login::fillUserList);
    connect(ui.按钮6, &QPushButton::clicked, this, &Login::loginUser);
    // Enter in the name box does what 登陆 beside it does.
    connect(ui.组合框1->lineEdit(), &QLineEdit::returnPressed, this, &Login::loginUser);
}

void Login::fillUserList() {
    PopupComboBox* box = window_.form().组合框1;
    // Emptying the list would also empty the typed text, so it is put back afterwards.
    const QString typed = box->currentText();
    box->clear();
    RecordSet users = window_.database().runQuery(statements::kAllUsers);
    for (users.moveFirst(); !users.isPastEnd(); users.moveNext()) {
        box->addItem(users.text(u"名字"));
    }
    users.closeRecordSet();
    box->setCurrentIndex(-1);
    box->setEditText(typed);
}

void Login::loginUser() {
    Ui::MainWindow& ui = window_.form();
    DatabaseConnection& db = window_.database();
    const QString name = cleanName(ui.组合框1->currentText());
    if (name.isEmpty()) {
        showMessage(&window_, QStringLiteral("请填写您的姓名"));
        return;
    }
    // The logged-out marker is never a user, even where an old file has such a row.
    if (name == kLoggedOut) {
        showMessage(&window_, formProblemMessage(FormProblem::ReservedName));
        return;
    }
    RecordSet row = db.runQuery(statements::kUserByName, {name});
    row.moveFirst();
    const QString found = row.text(u"名字");
    row.closeRecordSet();
    // Exact text: a name in other letter case or with other inner spaces is not this user.
    if (found != name) {
        showMessage(&window_, QStringLiteral("用户尚未登记， 请先到 \"个人信息\"中 填写个人资料"));
        return;
    }

    AppState& state = window_.state();
    if (state.currentUser != found) window_.profile().forgetFigures();
    state.currentUser = found;
    window_.session().logIn(found);
    ui.标签15->setText(QStringLiteral("欢迎你"));
    ui.标题签->setText(QStringLiteral("    纤程簿 Tarvelo V1.0----加油  ") + state.currentUser);
    ui.透明标签1->setText(
        planCaption(dailyPlan(textToNumber(storedRequirement(db, state.currentUser)))));

    window_.profile().refreshProfileFigures();
    window_.ledger().loadLedger();
}

}  // namespace tarvelo
