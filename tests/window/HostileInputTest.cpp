// Whatever a user types into a field that reaches the database is either stored and read back
// as the box holds it, or refused with a message; nothing crashes and no other row changes.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDateEdit>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <functional>
#include <iostream>

#include "catalogue/CatalogueBrowser.h"
#include "catalogue/ItemSlots.h"
#include "support/TestSupport.h"
#include "ui/Grid.h"
#include "ui/ImageButton.h"
#include "ui/ModelGrid.h"
#include "ui_MainWindow.h"

namespace tarvelo::test {
namespace {

const QString kUser = QStringLiteral("安娜");

struct Hostile {
    const char* what;
    QString text;
};

const QList<Hostile>& hostileTexts() {
    static const QList<Hostile> texts = {
        {"quote", QStringLiteral("O'Neil")},
        {"double quote", QStringLiteral("\"引号\"")},
        {"percent", QStringLiteral("100%")},
        {"underscore", QStringLiteral("a_b")},
        {"semicolon and comment", QStringLiteral("x'; DROP TABLE 日记; --")},
        {"100,000 characters", QString(100000, QChar(0x957F))},
        {"control character", QStringLiteral("a\u0001b")},
        {"line break", QStringLiteral("第一行\n第二行")},
        {"emoji", QStringLiteral("早餐😀")},
        {"right-to-left marks", QStringLiteral("\u202E右到左\u202C")},
    };
    return texts;
}

// Every row the user's actions can write, as text, the catalogue's own foods left out.
QSet<QString> rowsOf(DatabaseConnection& db) {
    QSet<QString> rows;
    const char* tables[] = {
        "SELECT '用户', 名字, 身高, 姓别, 年龄, 运动, 初始体重, 目标体重, 日期 FROM 用户信息",
        "SELECT '日记', 日期, 名字, 日记, 最新体重, 总摄入, 运动消耗, 基础热量, '' FROM 日记",
        "SELECT '盈亏', 盈亏类, 食物ID, 名称, 数量, 单位, 总热, 日期, 名字 FROM 当前盈亏",
        "SELECT '食物', 编号, 名字, 热量, 份量, '', '', '', '' FROM 食物 WHERE 编号 > 900000",
        "SELECT '我的', 编号, '', '', '', '', '', '', '' FROM 我的食物库",
    };
    for (const char* sql : tables) {
        RecordSet found = db.runQuery(sql);
        for (const QString& row : rowsAsText(found, 9)) rows.insert(row);
    }
    return rows;
}

// Text as an input method hands it to the focused box, the way typed Chinese arrives; the
// box applies its own length limit and validator.
void typeInto(QWidget* box, const QString& text) {
    box->setFocus();
    if (auto* line = qobject_cast<QLineEdit*>(box)) line->clear();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(box)) plain->clear();
    QInputMethodEvent typed;
    typed.setCommitString(text);
    QApplication::sendEvent(box, &typed);
}

QString boxText(QWidget* box) {
    if (auto* line = qobject_cast<QLineEdit*>(box)) return line->text();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(box)) return plain->toPlainText();
    return {};
}

// One field: how to put the text into it and press what stores it, and which rows an action
// that went through may add or replace. `stored` reads back what the file holds for it.
struct Field {
    const char* name;
    std::function<QWidget*(WindowFixture&)> box;
    std::function<void(WindowFixture&)> prepare;  // before the text is typed
    std::function<void(WindowFixture&)> store;    // after
    std::function<QString(WindowFixture&)> stored;
    QStringList successes;  // the messages of an action that went through
    // Where the field's value shows once stored, when not in the box itself (a grid cell
    // keeps its value when the editor held nothing it accepts).
    std::function<QString(WindowFixture&)> shownAfter = {};
};

void click(QAbstractButton* button) {
    QTest::mouseClick(button, Qt::LeftButton);
}

QList<Field> fields() {
    return {
        {"registration name",
         [](WindowFixture& f) { return f.ui().减肥_编辑框1; },
         [](WindowFixture& f) {
             f.ui().actionCalculator->trigger();
             f.ui().actionProfile->trigger();
             f.ui().减肥_编辑框2->setText(QStringLiteral("170"));
             f.ui().减肥_编辑框6->setText(QStringLiteral("80"));
             f.ui().减肥_编辑框4->setText(QStringLiteral("60"));
         },
         [](WindowFixture& f) { click(f.ui().减肥_按钮5); },
         [](WindowFixture& f) {
             return queryText(f.db(),
                              "SELECT 名字 FROM 用户信息 WHERE rowid = (SELECT MAX(rowid) "
                              "FROM 用户信息)");
         },
         {QStringLiteral("保存成功")}},
        {"login name",
         [](WindowFixture& f) { return f.ui().组合框1->lineEdit(); },
         {},
         [](WindowFixture& f) { click(f.ui().按钮6); },
         {},
         {}},
        {"diary text",
         [](WindowFixture& f) { return f.ui().日记_编辑框; },
         [](WindowFixture& f) { f.openPanel(Panel::Diary); },
         [](WindowFixture& f) { click(f.ui().按钮7); },
         [](WindowFixture& f) {
             return queryText(
                 f.db(), "SELECT 日记 FROM 日记 WHERE 名字 = ? AND 日期 = '2026年3月5日'", {kUser});
         },
         {QStringLiteral("保存成功")}},
        {"search",
         [](WindowFixture& f) { return f.ui().编辑框2; },
         {},
         [](WindowFixture& f) { click(f.ui().超级按钮7); },
         {},
         {}},
        {"custom food name",
         [](WindowFixture& f) { return f.ui().编辑框3; },
         [](WindowFixture& f) {
             f.ui().编辑框4->setText(QStringLiteral("100"));
             f.ui().编辑框6->setText(QStringLiteral("150"));
         },
         [](WindowFixture& f) { click(f.ui().按钮5); },
         [](WindowFixture& f) {
             return queryText(f.db(),
                              "SELECT 名字 FROM 食物 WHERE 编号 = (SELECT MAX(编号) FROM 食物)");
         },
         {}},
        {"custom food energy",
         [](WindowFixture& f) { return f.ui().编辑框6; },
         [](WindowFixture& f) {
             f.ui().编辑框3->setText(QStringLiteral("自制饼"));
             f.ui().编辑框4->setText(QStringLiteral("100"));
         },
         [](WindowFixture& f) { click(f.ui().按钮5); },
         {},
         {}},
        {"weight",
         [](WindowFixture& f) { return f.ui().编辑框7; },
         [](WindowFixture& f) { click(f.ui().按钮15); },
         [](WindowFixture& f) { click(f.ui().按钮13); },
         {},
         {}},
        {"profile height",
         [](WindowFixture& f) { return f.ui().减肥_编辑框2; },
         [](WindowFixture& f) {
             f.ui().actionCalculator->trigger();
             f.ui().actionProfile->trigger();
         },
         [](WindowFixture& f) { click(f.ui().减肥_按钮6); },
         {},
         {}},
        {"ledger quantity",
         [](WindowFixture& f) -> QWidget* {
             ModelGrid* grid = f.ui().高级表格;
             grid->setCurrentCell(1, 2);
             grid->edit(grid->currentIndex());
             return grid->findChild<QLineEdit*>();
         },
         [](WindowFixture& f) {
             f.ui().编辑框2->setText(QStringLiteral("米饭"));
             click(f.ui().超级按钮7);
             if (f.ui().高级表格->cellText(1, 1).isEmpty())
                 click(f.window().catalogue().itemSlot(1).add);
         },
         [](WindowFixture& f) {
             if (QWidget* editor = f.ui().高级表格->findChild<QLineEdit*>())
                 QTest::keyClick(editor, Qt::Key_Return);
             click(f.ui().按钮1);
         },
         [](WindowFixture& f) {
             return queryText(f.db(), "SELECT 数量 FROM 当前盈亏 WHERE 名字 = ? ORDER BY rowid",
                              {kUser});
         },
         {QStringLiteral("保存成功")},
         [](WindowFixture& f) { return f.ui().高级表格->cellText(1, 2); }},
        {"date box",
         [](WindowFixture& f) -> QWidget* { return f.ui().日期框1->findChild<QLineEdit*>(); },
         {},
         [](WindowFixture& f) {
             if (QWidget* box = f.ui().日期框1->findChild<QLineEdit*>())
                 QTest::keyClick(box, Qt::Key_Return);
         },
         {},
         {}},
    };
}

TEST(HostileInput, EveryFieldStoresWhatItShowsOrRefusesAndTouchesNoOtherRow) {
    int stored = 0, refused = 0, untouched = 0;
    for (const Field& field : fields()) {
        SCOPED_TRACE(field.name);
        WindowFixture f;
        addUser(f.db(), UserRow(kUser));
        addUser(f.db(), UserRow(QStringLiteral("旁人")));
        ASSERT_TRUE(
            f.db().executeStatement("INSERT INTO 日记 (日期, 名字, 日记, 最新体重) VALUES "
                                    "('2026年3月5日', '旁人', '别人的', "
                                    "'70')"));
        f.window().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.window()));
        f.logIn(kUser);
        QuestionResponder answers;
        for (const Hostile& hostile : hostileTexts()) {
            SCOPED_TRACE(hostile.what);
            for (int i = 0; i < 4; ++i) answers.answerWith(QStringLiteral("不保存"));
            if (field.prepare) field.prepare(f);
            f.clearMessages();
            const QSet<QString> before = rowsOf(f.db());
            QWidget* box = field.box(f);
            ASSERT_NE(box, nullptr);
            typeInto(box, hostile.text);
            QString shown = boxText(box);
            field.store(f);
            if (field.shownAfter) shown = field.shownAfter(f);
            ASSERT_TRUE(f.db().isOpen());

            const QSet<QString> after = rowsOf(f.db());
            const QSet<QString> gone = before - after;
            const QSet<QString> added = after - before;
            for (const QString& row : gone) {
                EXPECT_FALSE(row.contains(QStringLiteral("旁人"))) << "another user's row changed";
            }
            const bool success = !field.successes.isEmpty() && f.messages() == field.successes;
            if (field.stored && success) {
                EXPECT_EQ(field.stored(f), shown) << "stored as the box held it";
                ++stored;
            } else if (after == before) {
                ++(f.messages().isEmpty() ? untouched : refused);
            } else {
                // A store without a success message must have said why, and then wrote only
                // what the box held.
                ASSERT_TRUE(field.stored)
                    << "rows changed: "
                    << QStringList(added.values()).join(u'\n').left(300).toStdString();
                EXPECT_EQ(field.stored(f), shown);
                ++stored;
            }
        }
    }
    std::cout << "hostile inputs: " << fields().size() * hostileTexts().size() << " tried, "
              << stored << " stored as shown, " << refused << " refused with a message, "
              << untouched << " changed nothing\n";
}

}  // namespace
}  // namespace tarvelo::test
