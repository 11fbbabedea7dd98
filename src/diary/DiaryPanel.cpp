#include "diary/DiaryPanel.h"

#include "data/Clock.h"
#include "data/Database.h"
#include "data/DateKey.h"
#include "data/Session.h"
#include "ui/Services.h"
#include "ui_MainWindow.h"

namespace tarvelo {

namespace {
constexpr const char* kDayOfUser = "SELECT * FROM 日记 WHERE 日期 = ? AND 名字 = ?";
}  // namespace

DiaryPanel::DiaryPanel(const PanelContext& context) : QObject(context.window), context_(context) {}

void DiaryPanel::open() {
    Ui::MainWindow& ui = context_.form;
    if (!context_.session.loggedIn()) {
        showMessage(context_.window, QStringLiteral("请先登陆本系统"));
        return;
    }
    ui.信息_分组框->hide();
    ui.日记_分组框->move(8, 80);
    ui.日记_分组框->show();
    ui.日记_分组框->raise();
    emit opening();

    RecordSet day =
        context_.db.runQuery(kDayOfUser, {toDateKey(clock::now()), context_.session.user()});
    day.moveFirst();
    ui.日记_编辑框->setPlainText(day.text(u"日记"));
    ui.体重_编辑框->setText(day.text(u"最新体重"));
}

}  // namespace tarvelo
