// Protein, fat, carbohydrate, fibre and sodium in the real window: the strip along the foot,
// the panel with its goals, custom foods with and without figures, the day summary, and a file
// made before the figures were kept.

#include <gtest/gtest.h>

#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>

#include "app/MainWindow.h"
#include "app/MainWindowForm.h"
#include "catalogue/CatalogueBrowser.h"
#include "catalogue/CatalogueQueries.h"
#include "catalogue/ItemSlots.h"
#include "support/TestSupport.h"
#include "ui/Messages.h"

namespace tarvelo::test {
namespace {

const QString kAnna = QStringLiteral("安娜");
const QString kBo = QStringLiteral("博");

class NutrientWindow : public testing::Test {
protected:
    explicit NutrientWindow(WindowSetup setup = {}) : f(std::move(setup)) {}

    void SetUp() override {
        // Their energy needs, worked out at the login from these figures: 2949.7 kcal for her,
        // about 2036 for him.
        UserRow anna(kAnna), bo(kBo);
        bo.sex = "女";
        bo.height = "160";
        bo.initial = "55";
        f.addUser(anna);
        f.addUser(bo);
        f.window().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.window()));
    }

    void click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    // Lists a food by its whole name and presses its slot's add button.
    void add(const QString& name) {
        f.ui().编辑框2->setText(name);
        click(f.ui().超级按钮7);
        ASSERT_EQ(f.window().catalogue().itemSlot(1).name->text(), name);
        click(f.window().catalogue().itemSlot(1).add);
    }
    // Types over the box's text; Chinese comes as an input method commits it.
    void type(QLineEdit* box, const QString& text) {
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        for (const QChar c : text) {
            if (c.unicode() < 128) {
                QTest::keyClicks(box, QString(c));
            } else {
                box->insert(QString(c));
            }
        }
    }

    // The strip as drawn: its rich text read as plain text, blanks made plain.
    QString strip() {
        QTextDocument drawn;
        drawn.setHtml(f.ui().营养签->text());
        return drawn.toPlainText().replace(QChar(0x00a0), u' ');
    }
    // Whether the strip shows any pixel of the given colour (the marks' colours).
    bool stripShows(const QColor& colour) {
        const QImage image = f.ui().营养签->grab().toImage();
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
                        std::abs(c.blue() - colour.blue()) <
                    40) {
                    return true;
                }
            }
        }
        return false;
    }
    // The panel's rows as name|amount|low|high|mark|lacking.
    QStringList panelRows() {
        Ui::MainWindow& ui = f.ui();
        const QLabel* names[] = {ui.营养_名称签1, ui.营养_名称签2, ui.营养_名称签3, ui.营养_名称签4,
                                 ui.营养_名称签5};
        const QLabel* amounts[] = {ui.营养_摄入签1, ui.营养_摄入签2, ui.营养_摄入签3,
                                   ui.营养_摄入签4, ui.营养_摄入签5};
        const QLineEdit* lows[] = {ui.营养_下限框1, ui.营养_下限框2, ui.营养_下限框3,
                                   ui.营养_下限框4, ui.营养_下限框5};
        const QLineEdit* highs[] = {ui.营养_上限框1, ui.营养_上限框2, ui.营养_上限框3,
                                    ui.营养_上限框4, ui.营养_上限框5};
        const QLabel* marks[] = {ui.营养_状态签1, ui.营养_状态签2, ui.营养_状态签3, ui.营养_状态签4,
                                 ui.营养_状态签5};
        const QLabel* lacking[] = {ui.营养_未计签1, ui.营养_未计签2, ui.营养_未计签3,
                                   ui.营养_未计签4, ui.营养_未计签5};
        QStringList rows;
        for (int i = 0; i < 5; ++i) {
            rows << QStringList{names[i]->text(), amounts[i]->text(), lows[i]->text(),
                                highs[i]->text(), marks[i]->text(),   lacking[i]->text()}
                        .join(u'|');
        }
        return rows;
    }
    QStringList goalRows(const QString& user) {
        RecordSet rows = f.db().runQuery(
            "SELECT 营养素, 下限, 上限 FROM 营养目标 WHERE 名字 = ? ORDER BY rowid", {user});
        return rowsAsText(rows, 3);
    }

    WindowFixture f;
};

// 100 g of egg, 200 g of rice (two servings) and 100 g of cola, whose protein and fat the
// source never analysed: worked out by hand from the shipped figures.
TEST_F(NutrientWindow, TheDaysFiguresStandAgainstTheGoalsOfEachProfile) {
    f.logIn(kAnna);
    EXPECT_EQ(strip(), "") << "no food line, nothing to tell";
    add("鸡蛋");
    add("米饭");
    add("米饭");
    add("可乐");
    EXPECT_EQ(strip(),
              "今日营养素：蛋白质 18.9克↓*   脂肪 9.5克↓*   碳水化合物 96.4克↓   膳食纤维 1.2克↓   "
              "钠 148.6毫克");
    const QLabel* label = f.ui().营养签;
    EXPECT_LE(label->fontMetrics().horizontalAdvance(strip()), label->width()) << "not clipped";
    EXPECT_TRUE(stripShows(QColor("#1f5fbf"))) << "below its goal, in blue";
    EXPECT_FALSE(stripShows(QColor("#c62828")));

    click(f.ui().营养钮);
    ASSERT_TRUE(f.ui().营养_分组框->isVisible());
    EXPECT_EQ(panelRows(), (QStringList{
                               "蛋白质|18.9克|73.7|110.6|↓偏低|1项食物未测",
                               "脂肪|9.5克|65.5|98.3|↓偏低|1项食物未测",
                               "碳水化合物|96.4克|368.7|479.3|↓偏低|",
                               "膳食纤维|1.2克|25|30|↓偏低|",
                               "钠|148.6毫克||2000|达标|",
                           }));

    // Her own goals: protein 15–20 g (now met), sodium at most 100 mg (now above).
    type(f.ui().营养_下限框1, "15");
    type(f.ui().营养_上限框1, "20");
    type(f.ui().营养_上限框5, "100");
    click(f.ui().营养_保存目标钮);
    EXPECT_EQ(f.messages(), QStringList{"营养素目标已保存"});
    EXPECT_EQ(goalRows(kAnna), (QStringList{"蛋白质|15|20", "钠|∅|100"}))
        << "goals left at their default are not stored: they follow the energy need";
    EXPECT_EQ(strip(),
              "今日营养素：蛋白质 18.9克*   脂肪 9.5克↓*   碳水化合物 96.4克↓   膳食纤维 1.2克↓   "
              "钠 148.6毫克↑");
    EXPECT_TRUE(stripShows(QColor("#c62828"))) << "above its goal, in red";

    // A goal that is no number, or upside down, is refused and nothing is written.
    f.clearMessages();
    type(f.ui().营养_下限框2, "很多");
    click(f.ui().营养_保存目标钮);
    // Nor a goal nobody could eat (once stored as a number of 309 digits).
    type(f.ui().营养_下限框2, "1e308");
    click(f.ui().营养_保存目标钮);
    type(f.ui().营养_下限框2, "");
    type(f.ui().营养_上限框5, "100001");
    click(f.ui().营养_保存目标钮);
    type(f.ui().营养_上限框5, "100");
    type(f.ui().营养_下限框2, "80");
    type(f.ui().营养_上限框2, "70");
    click(f.ui().营养_保存目标钮);
    EXPECT_EQ(f.messages(),
              (QStringList{"脂肪的目标须是不小于0的数字，或者空着表示不设限。",
                           "脂肪的目标须在0～2000克之间。", "钠的目标须在0～100000毫克之间。",
                           "脂肪的目标下限不能大于上限。"}));
    EXPECT_EQ(goalRows(kAnna), (QStringList{"蛋白质|15|20", "钠|∅|100"}));

    // Another copy of the program stores her goals meanwhile: a save over them asks first.
    type(f.ui().营养_下限框2, "");
    type(f.ui().营养_上限框2, "50");
    ASSERT_TRUE(f.db().executeStatement(
        "UPDATE 营养目标 SET 上限 = '1500' WHERE 名字 = ? AND 营养素 = '钠'", {kAnna}));
    QuestionResponder questions;
    questions.answerWith("载入对方的");
    click(f.ui().营养_保存目标钮);
    ASSERT_EQ(questions.texts().size(), 1);
    EXPECT_TRUE(questions.texts().first().contains("“安娜”的营养素目标"));
    EXPECT_EQ(goalRows(kAnna), (QStringList{"蛋白质|15|20", "钠|∅|1500"})) << "theirs stays";
    EXPECT_EQ(panelRows().last(), "钠|148.6毫克||1500|达标|") << "and shows";
    questions.answerWith("覆盖");
    type(f.ui().营养_上限框5, "100");
    click(f.ui().营养_保存目标钮);
    EXPECT_EQ(questions.texts().size(), 1) << "what the boxes were filled from is stored";
    EXPECT_EQ(goalRows(kAnna), (QStringList{"蛋白质|15|20", "钠|∅|100"}));

    // The other profile has the defaults of its own energy need, and no lines today.
    click(f.ui().按钮1);
    f.clearMessages();
    f.logIn(kBo);
    EXPECT_EQ(strip(), "");
    EXPECT_EQ(panelRows().first(), "蛋白质|0克|50.9|76.3|↓偏低|");
    EXPECT_EQ(panelRows().last(), "钠|0毫克||2000|达标|");
    EXPECT_TRUE(goalRows(kBo).isEmpty());

    // Back to her: her goals, and 恢复默认目标 forgets them.
    f.logIn(kAnna);
    EXPECT_EQ(panelRows().first(), "蛋白质|18.9克|15|20|达标|1项食物未测");
    click(f.ui().营养_默认目标钮);
    EXPECT_TRUE(goalRows(kAnna).isEmpty());
    EXPECT_EQ(panelRows().first(), "蛋白质|18.9克|73.7|110.6|↓偏低|1项食物未测");
    click(f.ui().营养_关闭钮);
    EXPECT_FALSE(f.ui().营养_分组框->isVisible());
}

TEST_F(NutrientWindow, GoalsTypedAndNotSavedAreAskedAboutBeforeAnotherLogin) {
    f.logIn(kAnna);
    click(f.ui().营养钮);
    type(f.ui().营养_上限框5, "1500");
    click(f.ui().营养_关闭钮);
    click(f.ui().营养钮);
    EXPECT_EQ(f.ui().营养_上限框5->text(), "1500") << "still there when the panel opens again";

    QuestionResponder questions;
    questions.answerWith("保存");
    f.logIn(kBo);
    EXPECT_EQ(questions.texts(), QStringList{"“安娜”的营养素目标还没有保存，是否先保存？"});
    EXPECT_EQ(goalRows(kAnna), QStringList{"钠|∅|1500"});
    EXPECT_EQ(f.ui().营养_上限框5->text(), "2000") << "his own goals";

    // 不保存 lets them go.
    type(f.ui().营养_下限框1, "10");
    questions.answerWith("不保存");
    f.logIn(kAnna);
    EXPECT_EQ(questions.texts().size(), 2);
    EXPECT_TRUE(goalRows(kBo).isEmpty());
    EXPECT_EQ(f.ui().营养_上限框5->text(), "1500");
}

TEST_F(NutrientWindow, ACustomFoodCarriesTheFiguresTypedForItsQuantity) {
    f.logIn(kAnna);
    Ui::MainWindow& ui = f.ui();
    QTest::mouseClick(ui.标签4, Qt::LeftButton);
    ASSERT_TRUE(ui.分组框2->isVisible());
    const QString foods = queryText(f.db(), "SELECT count(*) FROM 食物");

    // 50 g with 5 g protein, 12 g fat, 30 g carbohydrate, fibre not known, 200 mg sodium.
    type(ui.编辑框3, "妈妈的饼干");
    type(ui.编辑框4, "50");
    type(ui.编辑框6, "250");
    QLineEdit* figures[] = {ui.自定义_蛋白质框, ui.自定义_脂肪框, ui.自定义_碳水化合物框,
                            ui.自定义_膳食纤维框, ui.自定义_钠框};
    const char* bad[][2] = {
        {"-1", "蛋白质须是不小于0的数字，不知道可以空着"},
        {"60", "蛋白质不能多于50克（这份食物一共50克）"},
    };
    for (const auto& [typed, message] : bad) {
        f.clearMessages();
        type(figures[0], typed);
        click(ui.按钮5);
        EXPECT_EQ(f.messages(), QStringList{message});
        EXPECT_EQ(queryText(f.db(), "SELECT count(*) FROM 食物"), foods) << "nothing written";
    }
    // Each within the portion, but together more than it weighs.
    f.clearMessages();
    for (int i = 0; i < 3; ++i) type(figures[i], "40");
    click(ui.按钮5);
    EXPECT_EQ(f.messages(), QStringList{"蛋白质、脂肪和碳水化合物加起来不能多于这份食物的50克"});
    EXPECT_EQ(queryText(f.db(), "SELECT count(*) FROM 食物"), foods) << "nothing written";
    f.clearMessages();
    const char* typed[] = {"5", "12", "30", "", "200"};
    for (int i = 0; i < 5; ++i) type(figures[i], typed[i]);
    click(ui.按钮5);
    EXPECT_TRUE(f.messages().isEmpty()) << f.messages().join(u'|').toStdString();
    const QString number = queryText(f.db(), "SELECT 编号 FROM 食物 WHERE 名字 = '妈妈的饼干'");
    RecordSet row = f.db().runQuery(
        "SELECT 蛋白质, 脂肪, 碳水化合物, 膳食纤维, 钠 FROM 营养成分 WHERE 编号 = ?", {number});
    EXPECT_EQ(rowsAsText(row, 5), QStringList{"5|12|30|∅|200"});
    // Per 100 g in its tip; its line of 50 g counts the figures as typed.
    EXPECT_TRUE(itemTipText(f.db(), false, "妈妈的饼干")
                    .endsWith("营养成分(每100克):\r\n蛋白质: 10克\r\n脂肪: 24克\r\n"
                              "碳水化合物: 60克\r\n膳食纤维: 未测\r\n钠: 400毫克"));
    EXPECT_EQ(
        strip(),
        "今日营养素：蛋白质 5克↓   脂肪 12克↓   碳水化合物 30克↓   膳食纤维 未测   钠 200毫克");

    // Without any figure: no row, every figure unknown, and the lines say so.
    for (QLineEdit* box : figures) box->clear();
    type(ui.编辑框3, "外婆的粥");
    click(ui.按钮5);
    const QString plain = queryText(f.db(), "SELECT 编号 FROM 食物 WHERE 名字 = '外婆的粥'");
    EXPECT_EQ(queryText(f.db(), "SELECT count(*) FROM 营养成分 WHERE 编号 = ?", {plain}), "0");
    EXPECT_TRUE(itemTipText(f.db(), false, "外婆的粥").endsWith("钠: 未测"));
    EXPECT_EQ(strip(),
              "今日营养素：蛋白质 5克↓*   脂肪 12克↓*   碳水化合物 30克↓*   膳食纤维 未测   "
              "钠 200毫克*");
}

TEST_F(NutrientWindow, TheDaySummaryNamesTheNutrients) {
    f.logIn(kAnna);
    add("鸡蛋");
    add("米饭");
    add("米饭");
    add("可乐");
    f.openPanel(Panel::Diary);
    EXPECT_FALSE(f.ui().营养签->isVisible()) << "not half covered beneath the panel";
    click(f.ui().按钮9);
    EXPECT_TRUE(f.ui().日记_编辑框->toPlainText().endsWith(
        "今日实际热量平衡为:-2398.9大卡\n"
        "营养素：蛋白质18.9克(1项未测)，低于目标73.7～110.6克；脂肪9.5克(1项未测)，低于目标"
        "65.5～98.3克；碳水化合物96.4克，低于目标368.7～479.3克；膳食纤维1."
        "2克，低于目标25～30克；钠148.6毫克\n"))
        << f.ui().日记_编辑框->toPlainText().toStdString();
}

// A past day saved with a figure of 1400 kcal stands against the goals of that need, as its
// summary does, not against the 2949.7 kcal she needs today (by hand: protein 10–15 % of 1400
// kcal at 4 kcal/g, 35～52.5 g; fat 20–30 % at 9, 31.1～46.7 g; carbohydrate 50–65 % at 4,
// 175～227.5 g).
TEST_F(NutrientWindow, APastDayStandsAgainstTheGoalsOfItsOwnNeed) {
    const DateKey pastDay = QStringLiteral("2026年3月1日");
    storeLedgerLine(f.db(), kAnna, pastDay, "1", "鸡蛋", "100", "144");
    ASSERT_TRUE(f.db().executeStatement(
        "INSERT INTO 日记 (日期, 名字, 总摄入, 运动消耗, 基础热量) VALUES (?, ?, '144', '0', "
        "'1400')",
        {pastDay, kAnna}));
    f.logIn(kAnna);
    f.ui().日期框1->setDate(QDate(2026, 3, 1));
    click(f.ui().营养钮);
    EXPECT_EQ(panelRows(), (QStringList{
                               "蛋白质|12.7克|35|52.5|↓偏低|",
                               "脂肪|8.9克|31.1|46.7|↓偏低|",
                               "碳水化合物|1.6克|175|227.5|↓偏低|",
                               "膳食纤维|0克|25|30|↓偏低|",
                               "钠|138毫克||2000|达标|",
                           }));
    EXPECT_TRUE(f.ui().营养_说明签->text().contains("2026年3月1日按当天的热量需求1400大卡计"));
    EXPECT_TRUE(strip().startsWith("3月1日营养素：蛋白质 12.7克↓")) << strip().toStdString();
    EXPECT_TRUE(f.ui().营养签->toolTip().contains("蛋白质 12.7克，目标35～52.5克"))
        << f.ui().营养签->toolTip().toStdString();

    // Today, with nothing saved, follows the need she has now.
    f.ui().日期框1->setDate(QDate(2026, 3, 5));
    add("鸡蛋");
    click(f.ui().营养钮);
    EXPECT_EQ(panelRows().first(), "蛋白质|12.7克|73.7|110.6|↓偏低|");
    EXPECT_TRUE(strip().startsWith("今日营养素：蛋白质 12.7克↓")) << strip().toStdString();
    EXPECT_TRUE(f.ui().营养签->toolTip().contains("蛋白质 12.7克，目标73.7～110.6克"));
}

// A file made before the figures were kept, as it reads before it is opened for writing:
// the catalogue works and every figure is unknown.
class OlderFileWindow : public NutrientWindow {
protected:
    OlderFileWindow()
        : NutrientWindow({.seed = [](DatabaseConnection& db) {
              EXPECT_TRUE(db.executeStatement("DROP TABLE 营养成分"));
              EXPECT_TRUE(db.executeStatement("DROP TABLE 营养目标"));
          }}) {}
};

TEST_F(OlderFileWindow, ShowsUnknownsWhereNothingIsStored) {
    f.logIn(kAnna);
    add("鸡蛋");
    EXPECT_EQ(strip(),
              "今日营养素：蛋白质 未测   脂肪 未测   碳水化合物 未测   膳食纤维 未测   钠 未测");
    EXPECT_TRUE(itemTipText(f.db(), false, "鸡蛋").endsWith("钠: 未测"));
    click(f.ui().营养钮);
    EXPECT_EQ(panelRows().first(), "蛋白质|未测|73.7|110.6||1项食物未测");
    EXPECT_TRUE(f.messages().isEmpty()) << f.messages().join(u'|').toStdString();
}

}  // namespace
}  // namespace tarvelo::test
