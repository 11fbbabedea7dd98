// Whatever a user types into a field that reaches the database is stored and read back as the
// box holds it, or refused with a message, or changes nothing for a reason the table gives;
// nothing crashes and no other user's row changes.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDateEdit>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <algorithm>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <utility>

#include "app/MainWindowForm.h"
#include "catalogue/CatalogueBrowser.h"
#include "catalogue/ItemSlots.h"
#include "support/TestSupport.h"
#include "ui/Grid.h"
#include "ui/ImageButton.h"
#include "ui/ModelGrid.h"

namespace tarvelo::test {
namespace {

const QString kUser = QStringLiteral("安娜");

struct Hostile {
    const char* what;
    QString text;
    // What a one-line box holds of it: Qt's line edits keep the first 32,767 characters and
    // drop the rest without a word.
    QString inOneLine() const { return text.left(32767); }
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
        {"only spaces", QStringLiteral("   ")},
        {"a number past any use", QStringLiteral("1e308")},
    };
    return texts;
}

bool isHostileText(const char* what) {
    return std::any_of(hostileTexts().begin(), hostileTexts().end(),
                       [&](const Hostile& h) { return qstrcmp(h.what, what) == 0; });
}

// A text as a failure message shows it: its start and its length.
std::string gist(const QString& text) {
    return '"' + text.left(30).toStdString() + (text.size() > 30 ? "…" : "") + "\" (" +
           std::to_string(text.size()) + " characters)";
}

enum class Outcome {
    Stored,     // rows written; the field reads back as the box shows it
    Refused,    // the message says why; no row changes
    Unchanged,  // no row changes and nothing is said beyond the action's own message
};

struct Expected {
    Outcome outcome;
    // Refused: the message shown. Otherwise the action's own message, if it has one.
    QString message = {};
    // Unchanged: why the text changes nothing.
    const char* why = "";
    // What the box shows after the action, where that is not the text as typed.
    std::optional<QString> shows = std::nullopt;
};

Expected stored(const QString& message = {}) {
    return {Outcome::Stored, message};
}
Expected refused(const QString& message) {
    return {Outcome::Refused, message};
}
Expected unchanged(const char* why, const QString& message = {},
                   std::optional<QString> shows = std::nullopt) {
    return {Outcome::Unchanged, message, why, std::move(shows)};
}

std::ostream& operator<<(std::ostream& out, Outcome outcome) {
    switch (outcome) {
        case Outcome::Stored:
            return out << "stored";
        case Outcome::Refused:
            return out << "refused";
        case Outcome::Unchanged:
            return out << "unchanged";
    }
    return out;
}

// Every row the user's actions can write, as text. A custom food takes the number after the
// largest one, so all of 食物 is read: the catalogue's own rows are the same before and after.
QSet<QString> rowsOf(DatabaseConnection& db) {
    QSet<QString> rows;
    const char* tables[] = {
        "SELECT '用户', 名字, 身高, 姓别, 年龄, 运动, 初始体重, 目标体重, 日期 FROM 用户信息",
        "SELECT '日记', 日期, 名字, 日记, 最新体重, 总摄入, 运动消耗, 基础热量, '' FROM 日记",
        "SELECT '盈亏', 盈亏类, 食物ID, 名称, 数量, 单位, 总热, 日期, 名字 FROM 当前盈亏",
        "SELECT '食物', 编号, 名字, 热量, 份量, '', '', '', '' FROM 食物",
        "SELECT '我的', 编号, '', '', '', '', '', '', '' FROM 我的食物库",
    };
    for (const char* sql : tables) {
        RecordSet found = db.runQuery(sql);
        for (const QString& row : rowsAsText(found, 9)) rows.insert(row);
    }
    return rows;
}

QString boxText(QWidget* box) {
    if (auto* line = qobject_cast<QLineEdit*>(box)) return line->text();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(box)) return plain->toPlainText();
    return {};
}

// One field: how to put the text into it and press what stores it, and what each hostile text
// comes to. `stored` reads back what the file holds for the field.
struct Field {
    const char* name;
    std::function<QWidget*(WindowFixture&)> box;
    std::function<void(WindowFixture&)> prepare;  // before the text is typed
    std::function<void(WindowFixture&)> store;    // after
    std::function<QString(WindowFixture&)> stored;
    Expected usual;                                  // for every hostile text but
    QList<std::pair<const char*, Expected>> except;  // these, by Hostile::what
    // Where the field's value shows once stored, when not in the box itself (a grid cell
    // keeps its value when the editor held nothing it accepts).
    std::function<QString(WindowFixture&)> shownAfter = {};

    Expected expectedFor(const Hostile& hostile) const {
        for (const auto& [what, expected] : except) {
            if (qstrcmp(what, hostile.what) == 0) return expected;
        }
        return usual;
    }
};

const QString kSaved = QStringLiteral("保存成功");
const QString kNoControlCharacters = QStringLiteral("名字中不能有换行符等控制字符，请重新填写");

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
         stored(kSaved),
         {{"control character", refused(kNoControlCharacters)},
          {"line break", refused(kNoControlCharacters)},
          {"only spaces", refused(QStringLiteral("信息未填写完整"))}}},
        {"login name",
         [](WindowFixture& f) { return f.ui().组合框1->lineEdit(); },
         {},
         [](WindowFixture& f) { click(f.ui().按钮6); },
         {},
         // Nobody of any of these names is registered.
         refused(QStringLiteral("用户尚未登记， 请先到 \"个人信息\"中 填写个人资料")),
         {{"only spaces", refused(QStringLiteral("请填写您的姓名"))}}},
        {"diary text",
         [](WindowFixture& f) { return f.ui().日记_编辑框; },
         [](WindowFixture& f) { f.openPanel(Panel::Diary); },
         [](WindowFixture& f) { click(f.ui().按钮7); },
         [](WindowFixture& f) {
             return queryText(
                 f.db(), "SELECT 日记 FROM 日记 WHERE 名字 = ? AND 日期 = '2026年3月5日'", {kUser});
         },
         stored(kSaved),
         {}},
        {"search",
         [](WindowFixture& f) { return f.ui().编辑框2; },
         {},
         [](WindowFixture& f) { click(f.ui().超级按钮7); },
         {},
         unchanged("a search only reads"),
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
         stored(),  // and put on the ledger, without a word
         // A name of blanks is no name: refused as an empty one is.
         {{"only spaces", refused(QStringLiteral("请输入食物名称"))}}},
        {"custom food energy",
         [](WindowFixture& f) { return f.ui().编辑框6; },
         [](WindowFixture& f) {
             f.ui().编辑框3->setText(QStringLiteral("自制饼"));
             f.ui().编辑框4->setText(QStringLiteral("100"));
         },
         [](WindowFixture& f) { click(f.ui().按钮5); },
         {},
         refused(QStringLiteral("总热量必须是大于0的数字")),
         {{"a number past any use", refused(QStringLiteral("总热量须大于0且不超过20000大卡"))}}},
        {"weight",
         [](WindowFixture& f) { return f.ui().编辑框7; },
         [](WindowFixture& f) { click(f.ui().按钮15); },
         [](WindowFixture& f) { click(f.ui().按钮13); },
         {},
         refused(QStringLiteral("体重必须是大于0的数字")),
         {{"only spaces", refused(QStringLiteral("请输入体重"))}}},
        {"profile height",
         [](WindowFixture& f) { return f.ui().减肥_编辑框2; },
         [](WindowFixture& f) {
             f.ui().actionCalculator->trigger();
             f.ui().actionProfile->trigger();
         },
         [](WindowFixture& f) { click(f.ui().减肥_按钮6); },
         {},
         refused(QStringLiteral("请输入正确的数字：身高、初始体重和目标体重须为正数")),
         {}},
        {"ledger quantity",
         [](WindowFixture& f) -> QWidget* {
             ModelGrid* grid = f.ui().高级表格;
             grid->setCurrentCell(1, 2);
             grid->edit(grid->currentIndex());
             return grid->findChild<QLineEdit*>();
         },
         [](WindowFixture& f) {
             // One saved line of 100 g, so that the save after the edit has only the edit to
             // store.
             f.ui().编辑框2->setText(QStringLiteral("米饭"));
             click(f.ui().超级按钮7);
             if (f.ui().高级表格->cellText(1, 1).isEmpty())
                 click(f.window().catalogue().itemSlot(1).add);
             click(f.ui().按钮1);
         },
         [](WindowFixture& f) {
             if (QWidget* editor = f.ui().高级表格->findChild<QLineEdit*>())
                 QTest::keyClick(editor, Qt::Key_Return);
             click(f.ui().按钮1);
         },
         {},
         unchanged("the cell takes numbers only: its editor refuses the text and the cell "
                   "keeps its 100",
                   kSaved, QStringLiteral("100")),
         {},
         [](WindowFixture& f) { return f.ui().高级表格->cellText(1, 2); }},
        {"date box",
         [](WindowFixture& f) -> QWidget* { return f.ui().日期框1->findChild<QLineEdit*>(); },
         {},
         [](WindowFixture& f) {
             if (QWidget* box = f.ui().日期框1->findChild<QLineEdit*>())
                 QTest::keyClick(box, Qt::Key_Return);
         },
         {},
         unchanged("the date box takes a date only and keeps the day it shows", {},
                   QStringLiteral("2026年3月5日")),
         {}},
    };
}

TEST(HostileInput, EveryFieldStoresWhatItShowsOrRefusesOrChangesNothing) {
    for (const Field& field : fields()) {
        SCOPED_TRACE(field.name);
        for (const auto& [what, expected] : field.except) {
            EXPECT_TRUE(isHostileText(what)) << "no hostile text is called " << what;
        }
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
            const Expected expected = field.expectedFor(hostile);
            SCOPED_TRACE(testing::Message()
                         << "expected: " << expected.outcome << " " << expected.why);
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

            const QString typed =
                qobject_cast<QLineEdit*>(box) ? hostile.inOneLine() : hostile.text;
            const QString shows = expected.shows.value_or(typed);
            EXPECT_TRUE(shown == shows)
                << "the box shows " << gist(shown) << ", not " << gist(shows);
            EXPECT_EQ(f.messages(),
                      expected.message.isEmpty() ? QStringList() : QStringList{expected.message});

            const QSet<QString> after = rowsOf(f.db());
            QStringList changed;
            for (const QString& row : after - before)
                changed << QStringLiteral("+ ") + row.left(80);
            for (const QString& row : before - after) {
                changed << QStringLiteral("- ") + row.left(80);
                EXPECT_FALSE(row.contains(QStringLiteral("旁人"))) << "another user's row changed";
            }
            if (expected.outcome == Outcome::Stored) {
                EXPECT_FALSE(changed.isEmpty()) << "nothing was written";
                ASSERT_TRUE(field.stored);
                const QString read = field.stored(f);
                EXPECT_TRUE(read == shown) << "stored " << gist(read) << ", shown " << gist(shown);
            } else {
                EXPECT_TRUE(changed.isEmpty()) << "rows changed:\n"
                                               << changed.join(u'\n').toStdString();
            }
        }
    }
}

}  // namespace
}  // namespace tarvelo::test
