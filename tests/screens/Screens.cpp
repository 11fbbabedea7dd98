// Screenshots of every view of the window on a small fixed diary (one user, four weighed
// days, two lines today), for comparing two builds pixel by pixel:
//   tarvelo_screens FOLDER     writes 0-start.png … 14-edit-menu.png, the search as typed
//                              (15-search-other-name.png, 16-search-nothing-other-tab.png),
//                              the progress charts and the report (20-progress-all.png …
//                              24-report-window.png, and 25-report.pdf) into FOLDER
// Run it on an X server (tools/dev.sh screens) to see the faces a user sees.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <cmath>

#include "app/MainWindowForm.h"
#include "charts/ReportWindow.h"
#include "ledger/LedgerPanel.h"
#include "support/TestSupport.h"
#include "ui/Language.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

// Half a year of days up to 2026年3月5日 for the progress charts and the report: the weight
// going down from 82 kg with a day's water on top, twelve days in January without anything,
// and each day's lines with their totals as a save stores them.
void seedHistory(DatabaseConnection& db, const QString& name) {
    UserRow user(name);
    user.initial = QStringLiteral("82");
    user.target = QStringLiteral("75");
    addUser(db, user);
    db.runInTransaction([&] {
        const QDate last(2026, 3, 5);
        for (QDate day = last.addDays(-185); day <= last; day = day.addDays(1)) {
            const int i = static_cast<int>(last.addDays(-185).daysTo(day));
            if (day >= QDate(2026, 1, 8) && day <= QDate(2026, 1, 19)) continue;
            const double egg = 100 + (i * 37) % 60;
            const double rice = 250 + (i * 53) % 300;
            const double run = (i % 3) * 20;
            const double intake = egg * 1.44 + rice * 1.16 + 1150 + (i * 71) % 500;
            const double exercise = run * 8;
            const DateKey key = toDateKey(day);
            storeLedgerLine(db, name, key, "1", QStringLiteral("鸡蛋"), QString::number(egg),
                            QString::number(egg * 1.44));
            storeLedgerLine(db, name, key, "2", QStringLiteral("米饭"), QString::number(rice),
                            QString::number(rice * 1.16));
            storeLedgerLine(db, name, key, "3", QStringLiteral("家常菜"), "500",
                            QString::number(intake - egg * 1.44 - rice * 1.16));
            if (run > 0)
                storeLedgerLine(db, name, key, "5", QStringLiteral("慢跑"), QString::number(run),
                                QString::number(exercise));
            const double kg = 82 - i * 0.03 + std::sin(i * 1.7) * 0.6;
            db.executeStatement(
                "INSERT INTO 日记 (日期, 名字, 最新体重, 总摄入, 运动消耗, 基础热量) VALUES "
                "(?, ?, ?, ?, ?, '2100')",
                {key, name, i % 4 == 3 ? QString() : QString::number(std::round(kg * 10) / 10),
                 QString::number(intake), QString::number(exercise)});
        }
        return true;
    });
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    tarvelo::useChineseForQt(app);
    if (argc < 2) {
        qWarning("usage: tarvelo_screens FOLDER");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);
    WindowSetup setup;
    setup.seed = [](DatabaseConnection& db) {
        UserRow anna(QStringLiteral("安娜"));
        addUser(db, anna);
        addUser(db, UserRow(QStringLiteral("博")));  // a family member to copy a meal to
        const char* days[] = {"2026年3月1日", "2026年3月2日", "2026年3月3日", "2026年3月4日"};
        const char* weights[] = {"79", "78.5", "78", "77.2"};
        for (int i = 0; i < 4; ++i) {
            db.executeStatement(
                "INSERT INTO 日记 (日期, 名字, 日记, 最新体重, 总摄入, 运动消耗, 基础热量) VALUES "
                "(?, '安娜', '好', ?, '1800', '200', '1500')",
                {QString::fromUtf8(days[i]), QString::fromUtf8(weights[i])});
        }
        db.executeStatement(
            "INSERT INTO 当前盈亏 (盈亏类, 食物ID, 名称, 数量, 单位, 总热, 日期, 名字) VALUES "
            "('1', 'mm', '牛奶', '250', '克', '135', '2026年3月5日', '安娜'), ('5', 'mm', '慢跑', "
            "'30', '克', '240', '2026年3月5日', '安娜')");
        seedHistory(db, QStringLiteral("李雷"));
        // Two breakfasts of eggs and rice, for the recent list.
        for (const char* day : {"2026年3月3日", "2026年3月4日"}) {
            db.executeStatement(
                "INSERT INTO 当前盈亏 (盈亏类, 食物ID, 名称, 数量, 单位, 总热, 日期, 名字) VALUES "
                "('1', 'mm', '鸡蛋', '100', '克', '135.4', ?1, '安娜'), "
                "('1', 'mm', '米饭', '150', '克', '273', ?1, '安娜')",
                {QString::fromUtf8(day)});
            db.executeStatement(
                "INSERT INTO 饮食份量 (名字, 日期, 盈亏类, 名称, 数量, 份数, 份量名) VALUES "
                "('安娜', ?1, '1', '鸡蛋', '100', '2', '个'), "
                "('安娜', ?1, '1', '米饭', '150', '1', '碗')",
                {QString::fromUtf8(day)});
        }
    };
    WindowFixture f(setup);
    f.window().show();
    if (!QTest::qWaitForWindowExposed(&f.window())) return 1;
    QTest::qWait(300);
    auto shot = [&](const char* name) {
        QTest::qWait(200);
        QApplication::processEvents();
        f.window().grab().save(out + "/" + name + ".png");
    };
    shot("0-start");
    f.logIn(QStringLiteral("安娜"));
    shot("1-catalogue");
    f.ui().actionProfile->trigger();
    shot("2-profile");
    f.ui().actionDiary->trigger();
    shot("3-diary");
    QTest::mouseClick(f.ui().按钮8, Qt::LeftButton);
    shot("4-calendar");
    QTest::mouseClick(f.ui().按钮8, Qt::LeftButton);
    QTest::mouseClick(f.ui().按钮11, Qt::LeftButton);
    shot("5-charts");
    QTest::mouseClick(f.ui().曲线_营养钮, Qt::LeftButton);
    shot("5-charts-energy-split");
    QTest::mouseClick(f.ui().曲线_热量钮, Qt::LeftButton);
    QTest::mouseClick(f.ui().按钮12, Qt::LeftButton);
    shot("6-back-to-diary");
    f.ui().actionCalculator->trigger();
    shot("7-calculator");
    QTest::mousePress(f.ui().标签4, Qt::LeftButton);
    QTest::mouseRelease(f.ui().标签4, Qt::LeftButton);
    shot("8-customfood");
    QTest::mouseClick(f.ui().按钮15, Qt::LeftButton);
    shot("9-weightbox");
    QTest::mouseClick(f.ui().按钮14, Qt::LeftButton);
    f.ui().编辑框2->setText(QStringLiteral("jd"));
    QTest::mouseClick(f.ui().超级按钮7, Qt::LeftButton);
    shot("10-pinyin-search");
    // Typed as a user types: the list follows the word; an other name says why a food is there.
    f.ui().编辑框2->clear();
    commitTyped(f.ui().编辑框2, QStringLiteral("土豆"));
    shot("15-search-other-name");
    // Nothing among the foods: the list says so, and that the exercises have it.
    f.ui().编辑框2->clear();
    commitTyped(f.ui().编辑框2, QStringLiteral("跑步"));
    shot("16-search-nothing-other-tab");

    // Progress: a half year's history in each period, and the report of the last 90 days.
    f.logIn(QStringLiteral("李雷"));
    f.ui().actionDiary->trigger();
    QTest::mouseClick(f.ui().按钮11, Qt::LeftButton);
    const char* periods[] = {"20-progress-all", "21-progress-30", "22-progress-90",
                             "23-progress-year"};
    for (int i = 0; i < 4; ++i) {
        f.ui().曲线_期间框->setCurrentIndex(i);
        emit f.ui().曲线_期间框->activated(i);
        shot(periods[i]);
    }
    f.ui().曲线_期间框->setCurrentIndex(2);
    emit f.ui().曲线_期间框->activated(2);
    QTest::mouseClick(f.ui().曲线_报告钮, Qt::LeftButton);
    QTest::qWait(300);
    if (auto* report = f.window().findChild<QDialog*>(QStringLiteral("报告窗口"))) {
        report->grab().save(out + "/24-report-window.png");
        if (auto* pdf = qobject_cast<ReportWindow*>(report)) pdf->writePdf(out + "/25-report.pdf");
    }
    if (auto* report = f.window().findChild<QDialog*>(QStringLiteral("报告窗口"))) report->close();
    f.logIn(QStringLiteral("安娜"));
    f.ui().actionCalculator->trigger();

    // Popups are windows of their own: these shots are of the screen around the window.
    auto screenShot = [&](const char* name) {
        QApplication::processEvents();
        const QRect around = f.window().frameGeometry().adjusted(-10, -10, 200, 80);
        QGuiApplication::primaryScreen()
            ->grabWindow(0, around.x(), around.y(), around.width(), around.height())
            .save(out + "/" + name + ".png");
    };
    // A line entered as 2 个, its grams in the tip.
    f.window().ledger().addLedgerLine(QStringLiteral("鸡蛋"), QStringLiteral("早餐"), false);
    QAbstractItemModel* lines = f.ui().高级表格->model();
    lines->setData(lines->index(3, 2), QStringLiteral("2个"), Qt::EditRole);
    shot("11-portion");
    QTest::mouseClick(f.ui().常用钮, Qt::LeftButton);
    QTest::qWait(200);
    screenShot("12-recent-list");
    f.window().ledger().recentList()->close();
    QTimer::singleShot(300, [&] {
        screenShot("13-copy-choice");
        if (QWidget* dialog = QApplication::activeModalWidget()) dialog->close();
    });
    f.ui().编辑钮->menu()->findChild<QAction*>(QStringLiteral("actionCopyLines"))->trigger();
    QTimer::singleShot(300, [&] {
        screenShot("14-edit-menu");
        f.ui().编辑钮->menu()->close();
    });
    QTest::mouseClick(f.ui().编辑钮, Qt::LeftButton);

    // The keys on the toolbar, as Tab from the last control of the window brings them there.
    f.ui().actionCalculator->trigger();
    f.window().activateWindow();
    if (!QTest::qWaitForWindowActive(&f.window())) qWarning("the window is not active");
    f.ui().关闭钮->setFocus(Qt::TabFocusReason);
    QTest::keyClick(f.window().focusWidget(), Qt::Key_Tab);
    QTest::keyClick(f.window().focusWidget(), Qt::Key_Tab);
    shot("30-toolbar-focus");
    // A chart's points as a table, opened from the keyboard.
    f.ui().actionDiary->trigger();
    QTest::mouseClick(f.ui().按钮11, Qt::LeftButton);
    f.ui().曲线图控件1->setFocus(Qt::TabFocusReason);
    QTest::keyClick(f.ui().曲线图控件1, Qt::Key_Return);
    QTest::qWait(300);
    if (QWidget* table = f.window().findChild<QWidget*>(QStringLiteral("pointsTable")))
        table->grab().save(out + "/31-points-table.png");
    f.ui().actionHelp->trigger();
    QTest::qWait(300);
    if (QWidget* help = f.window().findChild<QDialog*>(QStringLiteral("HelpWindow"))) {
        if (auto* keys = help->findChild<QPushButton*>(QStringLiteral("按钮1")))
            QTest::mouseClick(keys, Qt::LeftButton);
        QTest::qWait(100);
        help->grab().save(out + "/32-help-keys.png");
    }
    return 0;
}
