// Screenshots of every view of the window on a small fixed diary (one user, four weighed
// days, two lines today), for comparing two builds pixel by pixel:
//   tarvelo_screens FOLDER     writes 0-start.png … 9-weightbox.png into FOLDER
// Run it on an X server (tools/dev.sh screens) to see the faces a user sees.
#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "ledger/LedgerPanel.h"
#include "support/TestSupport.h"
#include "ui/Language.h"
#include "ui_MainWindow.h"

using namespace tarvelo;
using namespace tarvelo::test;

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
    return 0;
}
