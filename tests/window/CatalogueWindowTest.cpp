// The catalogue browser on the real window: tabs, categories, listing, search, paging and
// the details tip, driven by clicks on a database seeded before the window opens.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QAccessible>
#include <QFile>
#include <QFontMetrics>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/MainWindowForm.h"
#include "catalogue/CatalogueBrowser.h"
#include "catalogue/CatalogueQueries.h"
#include "support/TestSupport.h"
#include "ui/ElidingLabel.h"
#include "ui/ImageButton.h"

namespace tarvelo {
namespace {

// One row of 食物 as a test writes it. The tests fill it by position, as in {1, "米饭", {}, "116",
// "100", "主食", "米饭"}, so a field moved or inserted here silently shifts every such list. Energy
// and portion are texts, which lets a test store values that are no plain number, such as "1  00".
struct Food {
    qint64 id;
    std::optional<QString> name;  // nullopt: a row without a name
    QString alias;
    QString energy;
    QString portion;
    // nullopt stores a missing 大类, "" an empty one. The two are kept apart because the category
    // test needs a food of each kind.
    std::optional<QString> mainCategory;
    QString subCategory;
};

// One row of 运动, filled by position like Food. Its texts are not optional, so an exercise without
// a category is written with "".
struct Exercise {
    qint64 id;
    QString name;
    QString energy;
    QString portion;
    QString category;
};

// A missing text becomes an invalid QVariant, while an empty one stays a valid value; merging the
// two would turn the nameless and the category-less foods of the tests into ordinary rows with
// empty texts.
QVariant orNull(const std::optional<QString>& text) {
    return text ? QVariant(*text) : QVariant();
}

// The catalogue as a test seeds it: exactly these foods, exercises and personal list.
// A food's protein, fat, carbohydrate, fibre and sodium for its portion; an empty text is
// unknown.
struct FoodFigures {
    // The 编号 of the food the figures belong to. Foods without an entry get no row in 营养成分 at all.
    qint64 id;
    // Exactly five texts, in the order of the columns after 编号 in the INSERT below: with the id
    // they fill its six placeholders.
    QStringList figures;
};

// Builds the seeding step without running it. The returned function holds copies of the four
// lists, since [=] copies what the reference parameters refer to, so it can still be called after
// the caller's temporary lists are gone.
std::function<void(DatabaseConnection&)> seedCatalogue(const QList<Food>& foods,
                                                       const QList<Exercise>& exercises,
                                                       const QList<qint64>& myFoodList,
                                                       const QList<FoodFigures>& figures = {}) {
    return [=](DatabaseConnection& db) {
        // Each table is emptied before it is filled, so the ids a test picks from 1 upwards cannot
        // collide with rows already there, and the listings hold nothing but the test's own rows.
        // The checks are EXPECTs: a failed statement is reported and the seeding goes on.
        EXPECT_TRUE(db.executeStatement("DELETE FROM 营养成分"));
        for (const FoodFigures& f : figures) {
            QVariantList values = {f.id};
            for (const QString& figure : f.figures) {
                // "" becomes a missing value, while "0" stays a measured zero. The details tip is
                // expected to tell them apart, as 未测 and 0克.
                values << (figure.isEmpty() ? QVariant() : QVariant(figure));
            }
            EXPECT_TRUE(db.executeStatement(
                "INSERT INTO 营养成分 (编号, 蛋白质, 脂肪, 碳水化合物, 膳食纤维, 钠) "
                "VALUES (?, ?, ?, ?, ?, ?)",
                values));
        }
        EXPECT_TRUE(db.executeStatement("DELETE FROM 食物"));
        EXPECT_TRUE(db.executeStatement("DELETE FROM 运动"));
        EXPECT_TRUE(db.executeStatement("DELETE FROM 我的食物库"));
        for (const Food& f : foods) {
            EXPECT_TRUE(
                db.executeStatement("INSERT INTO 食物 (编号, 名字, 别名, 热量, 份量, 大类, 小类) "
                                    "VALUES (?, ?, ?, ?, ?, ?, ?)",
                                    {f.id, orNull(f.name), f.alias, f.energy, f.portion,
                                     orNull(f.mainCategory), f.subCategory}));
        }
        for (const Exercise& e : exercises) {
            EXPECT_TRUE(db.executeStatement(
                "INSERT INTO 运动 (编号, 名字, 热量, 份量, 分类) VALUES (?, ?, ?, ?, ?)",
                {e.id, e.name, e.energy, e.portion, e.category}));
        }
        // Written in the given order, with repeats and with ids that no food has. {7, 2, 1, 2}
        // gives four rows, and the personal list is expected to show four entries in that order.
        for (qint64 id : myFoodList) {
            EXPECT_TRUE(db.executeStatement("INSERT INTO 我的食物库 (编号) VALUES (?)", {id}));
        }
    };
}

// The real window on a database that holds exactly the given catalogue and personal list,
// with the steps a user takes in the browser.
class CatalogueWindow {
public:
    // The lists go into the fixture as a seed function. Leaving out the last two gives an empty
    // personal list and foods without any figures.
    CatalogueWindow(const QList<Food>& foods, const QList<Exercise>& exercises,
                    const QList<qint64>& myFoodList = {}, const QList<FoodFigures>& figures = {})
        : f_({.seed = seedCatalogue(foods, exercises, myFoodList, figures)}) {}
    // A window on the database a first start makes: the shipped catalogue.
    CatalogueWindow() : f_(test::WindowSetup{}) {}
    // A window on a file that is not a database: every query comes back empty.
    explicit CatalogueWindow(const QByteArray& fileContent) : f_({.fileContent = fileContent}) {}

    MainWindow& window() { return f_.window(); }
    Ui::MainWindow& ui() { return f_.ui(); }
    CatalogueBrowser& browser() { return f_.window().catalogue(); }
    const CatalogueState& state() { return browser().state(); }
    QStringList messages() const { return f_.messages(); }

    // ---- what a user does
    void activate() {
        // The event is sent by hand and handled before sendEvent returns, so a test needs neither
        // a window on screen nor a window system that grants it focus.
        QEvent activation(QEvent::WindowActivate);
        QApplication::sendEvent(&window(), &activation);
    }
    void click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    // The order matters: tab n sits at index n - 1, and n is also the meal class code that the
    // highlighting test expects after a press.
    std::array<ImageButton*, 5> tabs() {
        return {ui().超级按钮1, ui().超级按钮2, ui().超级按钮3, ui().超级按钮4, ui().超级按钮5};
    }
    // n runs from 1 to 5, so tab(5) presses index 4, the exercise tab. Any other n makes at()
    // throw instead of pressing a wrong button.
    void tab(int n) { click(tabs().at(n - 1)); }
    // Chooses an item the way a user would, by a click at its middle. If several items have the
    // same text, the first one is taken.
    void chooseIn(QListWidget* list, const QString& text) {
        const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
        // Guards first() against an empty list. An ASSERT leaves just this helper: the calling
        // test goes on, with the failure recorded and nothing clicked.
        ASSERT_FALSE(found.isEmpty()) << text.toStdString();
        QListWidgetItem* item = found.first();
        // Must come before the rectangle is asked for: visualItemRect() is in viewport
        // coordinates, and an item scrolled out of view would give a point outside the list.
        list->scrollToItem(item);
        // The click goes to the viewport, the child widget in which an item view receives its
        // mouse events, and not to the list itself.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(item).center());
    }
    void category(const QString& text) { chooseIn(ui().列表框1, text); }
    void subCategory(const QString& text) { chooseIn(ui().列表框2, text); }
    void myFoodList() { click(ui().超级按钮6); }
    // Replaces the text of the box and presses the search button. The text stays in the box
    // afterwards, which matters for tests that page through a search, as paging reads the box
    // again.
    void search(const QString& text) {
        ui().编辑框2->setText(text);
        click(ui().超级按钮7);
    }
    void next() { click(ui().按钮3); }
    void previous() { click(ui().按钮2); }
    // Takes the page as text because the box accepts more than whole numbers; the jump test passes
    // "abc" and "2.5" through here.
    void jump(const QString& page) {
        ui().编辑框1->setText(page);
        click(ui().按钮4);
    }

    // ---- what the slots show
    QStringList slotNames() {
        // Slots are numbered from 1. Empty slots are included as empty texts, so the result has
        // ItemSlots::kCount entries and is compared with an expectation passed through padded().
        QStringList names;
        for (int n = 1; n <= ItemSlots::kCount; ++n) names << browser().itemSlot(n).name->text();
        return names;
    }
    QStringList slotEnergies() {
        QStringList energies;
        for (int n = 1; n <= ItemSlots::kCount; ++n) {
            energies << browser().itemSlot(n).energy->text();
        }
        return energies;
    }
    QString countCaption() { return ui().标签2->text(); }
    // The captions of the tabs drawn highlighted, joined by "|".
    QString highlightedTabs() {
        // Reads the pictures and not the state, so it tells what is drawn. No highlighted tab
        // gives an empty text, and two at once would give 早餐|午餐, which no expectation matches.
        QStringList on;
        for (ImageButton* t : tabs()) {
            if (t->firstPicture() == QStringLiteral(":/art/tab_on.svg")) on << t->text();
        }
        return on.join(u'|');
    }
    // Whether a slot's list button puts its item on the personal list rather than taking it
    // off, as a screen reader names the button.
    bool listButtonAdds() {
        // Slot 1 stands for all the slots. It works for an empty slot too, because the button's
        // name then is the bare 加入我的食物库 or its counterpart without an item name, and startsWith()
        // looks at the beginning alone.
        return browser().itemSlot(1).list->accessibleName().startsWith(
            QStringLiteral("加入我的食物库"));
    }
    bool previousEnabled() { return ui().按钮2->isEnabled(); }
    bool nextEnabled() { return ui().按钮3->isEnabled(); }
    QStringList listItems(QListWidget* list) {
        QStringList items;
        for (int i = 0; i < list->count(); ++i) items << list->item(i)->text();
        return items;
    }

private:
    // Holds the window and its database for the lifetime of this object, so references handed out
    // by the accessors above must not outlive it.
    test::WindowFixture f_;
};

// "米饭", 1, 3 gives 米饭01, 米饭02, 米饭03.
QStringList seq(const QString& prefix, int from, int to) {
    // Numbers are padded with zeros to two digits: 3 gives 03 and 11 stays 11. With to below from,
    // as for a catalogue of 0 records, the list is empty.
    QStringList names;
    for (int i = from; i <= to; ++i)
        names << prefix + QStringLiteral("%1").arg(i, 2, 10, QChar(u'0'));
    return names;
}

// Fills up with empty texts to one entry per slot, so that a comparison also proves the remaining
// slots blank. A list that is already longer comes back unchanged and then fails the comparison.
QStringList padded(QStringList names) {
    while (names.size() < ItemSlots::kCount) names << QString();
    return names;
}

// Qt hides its tip a moment after being asked to; waits for that, so that no tip of an
// earlier step is taken for a new one.
void hideToolTips() {
    QToolTip::hideText();
    // Polls up to 100 times for 10 ms, about a second in all; qWait() keeps events running,
    // without which the delayed hiding would not happen.
    for (int i = 0; i < 100 && QToolTip::isVisible(); ++i) QTest::qWait(10);
    // Makes a tip that refuses to go a failure here, not a puzzling one later. It ends this helper
    // alone, so the caller continues.
    ASSERT_FALSE(QToolTip::isVisible());
}

// The tip window on screen, if any: Qt's own tips and ours are both labels in a tool-tip
// window.
QLabel* visibleTip() {
    // Searches the whole application, not one window, so a tip left over from an earlier test
    // would be found as well; tests that depend on a clean start call hideToolTips() first. The
    // result is null when no tip is up, and the caller does not own it.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* label = qobject_cast<QLabel*>(w);
        if (label && label->isVisible() && label->windowType() == Qt::ToolTip) return label;
    }
    return nullptr;
}

// The text a label draws: markup is read as such unless the label shows plain text.
QString drawnText(const QLabel* label) {
    // Follows the rule QLabel uses for AutoText. For "<b>粗</b>" a plain label gives the text back
    // with its tags, while an AutoText label gives just 粗, so a comparison with the stored text
    // shows when markup was interpreted.
    const bool plain = label->textFormat() == Qt::PlainText ||
                       (label->textFormat() == Qt::AutoText && !Qt::mightBeRichText(label->text()));
    if (plain) return label->text();
    QTextDocument document;
    document.setHtml(label->text());
    return document.toPlainText();
}

// The statements the window runs, to see from the database how often a handler ran.
class StatementLog {
public:
    // Registers this object's address with SQLite, so the log must stay where it is and must go
    // before the connection does. Declaring it after the window in a test gives that order. A
    // connection has one trace callback, so a second log on it would replace the first.
    explicit StatementLog(DatabaseConnection& db) : db_(db) {
        sqlite3_trace_v2(db_.handle(), SQLITE_TRACE_STMT, &StatementLog::trace, this);
    }
    // An empty event mask takes the callback off, so that no later statement is written into a
    // destroyed vector.
    ~StatementLog() { sqlite3_trace_v2(db_.handle(), 0, nullptr, nullptr); }
    // How many of the statements run since the last call contain the piece; forgets them.
    int take(std::string_view piece) {
        // An empty piece is found in any statement, so take({}) counts them all; the tests use it
        // to start afresh and ignore the number.
        const auto n = std::count_if(statements_.begin(), statements_.end(), [&](const auto& s) {
            return s.find(piece) != std::string::npos;
        });
        // Drops the statements that did not match as well: after one call, nothing from before it
        // can be counted for another piece.
        statements_.clear();
        return static_cast<int>(n);
    }

private:
    // Has to be static to fit SQLite's C callback; the object comes back through the context
    // pointer given at registration.
    static int trace(unsigned, void* self, void*, void* sql) {
        // For a statement event the last argument is the SQL text as prepared, with its ?
        // placeholders and not the bound values. The pieces searched for can therefore end in "=
        // ?". The text is copied into a string because SQLite owns the pointer.
        static_cast<StatementLog*>(self)->statements_.emplace_back(static_cast<const char*>(sql));
        return 0;
    }

    DatabaseConnection& db_;
    std::vector<std::string> statements_;
};

// ------------------------------------------------------------------ the browsing fixture
//
// Foods 1-8 主食/米饭 (米饭01..08), 9-14 主食/面食 (面条01..06), 15-18 水果/苹果 (苹果01..04);
// exercises 1-11 球类 (篮球01..11) and 12 跑步 (慢跑); the personal list holds foods 3 and 15
// and the number 999 of a food that is gone.

QList<Food> browsingFoods() {
    // The ids run on through the three groups, and the tests expect listings in this order.
    // Energies of the first two groups are 100 plus the id, so 米饭03 has 103 and 面条01, with id 9,
    // has 109: a slot that shows another item's energy is noticed.
    QList<Food> foods;
    qint64 id = 1;
    for (const QString& name : seq(QStringLiteral("米饭"), 1, 8)) {
        foods.append({id,
                      name,
                      {},
                      QString::number(100 + id),
                      QStringLiteral("100"),
                      QStringLiteral("主食"),
                      QStringLiteral("米饭")});
        ++id;
    }
    for (const QString& name : seq(QStringLiteral("面条"), 1, 6)) {
        foods.append({id,
                      name,
                      {},
                      QString::number(100 + id),
                      QStringLiteral("100"),
                      QStringLiteral("主食"),
                      QStringLiteral("面食")});
        ++id;
    }
    for (const QString& name : seq(QStringLiteral("苹果"), 1, 4)) {
        // The fruits share one energy with a decimal part, which has to reach the slot as the text
        // it is: 52.5 大卡.
        foods.append({id,
                      name,
                      {},
                      QStringLiteral("52.5"),
                      QStringLiteral("100"),
                      QStringLiteral("水果"),
                      QStringLiteral("苹果")});
        ++id;
    }
    return foods;
}

// Energies are 200 plus the id, 201 to 211, and 300 for the last row, so they cannot be mistaken
// for those of the foods. Eleven rows in one category overflow a page of ten by one.
QList<Exercise> browsingExercises() {
    QList<Exercise> exercises;
    qint64 id = 1;
    for (const QString& name : seq(QStringLiteral("篮球"), 1, 11)) {
        exercises.append(
            {id, name, QString::number(200 + id), QStringLiteral("30"), QStringLiteral("球类")});
        ++id;
    }
    exercises.append({id, QStringLiteral("慢跑"), QStringLiteral("300"), QStringLiteral("30"),
                      QStringLiteral("跑步")});
    return exercises;
}

// A marker for expected names only. The table test turns it into an empty name with the energy "
// 大卡", which sets a dangling entry apart from an unused slot, where the energy is empty too.
const QString kGone = QStringLiteral("<gone>");  // a personal-list entry whose food is gone

// The names in the order of browsingFoods(); the two must be changed together. The first page ends
// after 面条02, so mid(10) starts at 面条03.
QStringList allFoods() {
    return seq(QStringLiteral("米饭"), 1, 8) + seq(QStringLiteral("面条"), 1, 6) +
           seq(QStringLiteral("苹果"), 1, 4);
}

// What decides the next listing, and what the list buttons and the tabs show of it.
struct ExpectedState {
    CatalogueState::Catalogue catalogue;
    CatalogueState::Listing listing;
    // The filter is stored apart from what is on screen. Pressing a tab lists everything but keeps
    // it, and the next paging step applies it again.
    CatalogueState::FilterColumn filterColumn;
    QString filterValue;
    // False in exactly the rows where the personal list is what is shown. A search keeps it true,
    // even after the personal list button was pressed.
    bool listButtonAdds;
    QString highlightedTab;
};

struct ActionRow {
    const char* name;
    std::function<void(CatalogueWindow&)> before;  // brings the window to a known state
    std::function<void(CatalogueWindow&)> action;
    QStringList shown;  // names in slots 1.. (kGone: empty name, energy " 大卡")
    // Not the number of rows the slots show. Paging leaves the caption as it was: after a tab
    // press has counted 18, next lists the stored main category with its 14 foods and the caption
    // still says 18.
    QString count;
    bool previous;
    // Follows the slots and not the count: it is true where the listing filled all ten, false
    // where a slot was left over.
    bool next;
    ExpectedState state;
    QString pageBox;
};

using W = CatalogueWindow;
// Rows without a preparation or an action use this, so that the loop can call both members without
// asking whether they are set.
const auto nothing = [](W&) {};

TEST(CatalogueWindow, ActionsChangeStateAndSlotsAsTheTableSays) {
    const QString main = QStringLiteral("主食");
    const QString fruit = QStringLiteral("水果");
    const QString noodles = QStringLiteral("面食");
    const auto none = CatalogueState::FilterColumn::None;
    const auto big = CatalogueState::FilterColumn::MainCategory;
    const auto small = CatalogueState::FilterColumn::SubCategory;
    const auto foodsChosen = CatalogueState::Catalogue::Foods;
    const auto exercisesChosen = CatalogueState::Catalogue::Exercises;
    const auto listed = CatalogueState::Listing::Catalogue;
    const auto myFoods = CatalogueState::Listing::MyFoods;
    const auto searched = CatalogueState::Listing::Search;
    const QString c18 = QStringLiteral("共有18条记录");
    const QStringList foods = allFoods();
    const QStringList balls = seq(QStringLiteral("篮球"), 1, 11);

    // clang-format off
    const ActionRow rows[] = {
        // name, before, action,
        // slots, count caption, 按钮2, 按钮3,
        // {catalogue, listing, filterColumn, filterValue,
        //  list buttons add, highlighted tab}, page box
        // The count, a walk over the whole catalogue, comes once the window is up.
        {"start-up lists all foods", nothing, nothing,
         foods.mid(0, 10), "", false, true,
         {foodsChosen, listed, none, {}, true, {}}, "1"},
        {"first activation presses the breakfast tab", nothing, [](W& w) { w.activate(); },
         foods.mid(0, 10), c18, false, true,
         {foodsChosen, listed, none, {}, true, "早餐"}, "1"},
        {"a second activation does nothing",
         [&](W& w) { w.activate(); w.category(fruit); },
         [](W& w) { w.activate(); },
         seq("苹果", 1, 4), "共有4条记录", false, false,
         {foodsChosen, listed, big, fruit, true, "早餐"}, "1"},
        {"food tab starts at the first page and keeps the stored filter",
         [&](W& w) { w.category(main); w.next(); },
         [](W& w) { w.tab(2); },
         foods.mid(0, 10), c18, false, true,
         {foodsChosen, listed, big, main, true, "午餐"}, "1"},
        {"food tab ends a search",
         [](W& w) { w.tab(5); w.search("01"); },
         [](W& w) { w.tab(3); },
         foods.mid(0, 10), c18, false, true,
         {foodsChosen, listed, none, {}, true, "晚餐"}, "1"},
        {"exercise tab",
         [&](W& w) { w.category(fruit); },
         [](W& w) { w.tab(5); },
         balls.mid(0, 10), "共有12条记录", false, true,
         {exercisesChosen, listed, big, fruit, true, "运动"}, "1"},
        {"exercise tab starts at the first page",
         [](W& w) { w.next(); },
         [](W& w) { w.tab(5); },
         balls.mid(0, 10), "共有12条记录", false, true,
         {exercisesChosen, listed, none, {}, true, "运动"}, "1"},
        {"category chosen starts at its first page",
         [](W& w) { w.next(); },
         [&](W& w) { w.category(fruit); },
         seq("苹果", 1, 4), "共有4条记录", false, false,
         {foodsChosen, listed, big, fruit, true, {}}, "1"},
        {"category chosen leaves the personal list",
         [](W& w) { w.myFoodList(); },
         [&](W& w) { w.category(fruit); },
         seq("苹果", 1, 4), "共有4条记录", false, false,
         {foodsChosen, listed, big, fruit, true, {}}, "1"},
        {"全部 chosen empties the stored filter",
         [&](W& w) { w.category(fruit); },
         [](W& w) { w.category("全部"); },
         foods.mid(0, 10), c18, false, true,
         {foodsChosen, listed, none, {}, true, {}}, "1"},
        {"sub-category chosen",
         [&](W& w) { w.category(main); },
         [&](W& w) { w.subCategory(noodles); },
         seq("面条", 1, 6), "共有6条记录", false, false,
         {foodsChosen, listed, small, noodles, true, {}}, "1"},
        {"sub-category chosen starts at its first page",
         [&](W& w) { w.category(main); w.next(); },
         [&](W& w) { w.subCategory(noodles); },
         seq("面条", 1, 6), "共有6条记录", false, false,
         {foodsChosen, listed, small, noodles, true, {}}, "1"},
        {"category chosen during a search still shows the search",
         [](W& w) { w.search("01"); },
         [&](W& w) { w.category(fruit); },
         {"米饭01", "面条01", "苹果01"}, "共有3条记录", false, false,
         {foodsChosen, searched, big, fruit, true, {}}, "1"},
        {"personal list",
         nothing,
         [](W& w) { w.myFoodList(); },
         {"米饭03", "苹果01", kGone}, "共有3条记录", false, false,
         {foodsChosen, myFoods, none, {}, false, {}}, "1"},
        {"personal list under the exercise tab",
         [](W& w) { w.tab(5); },
         [](W& w) { w.myFoodList(); },
         {"米饭03", "苹果01", kGone}, "共有3条记录", false, false,
         {exercisesChosen, myFoods, none, {}, false, "运动"}, "1"},
        {"category chosen from the personal list under the exercise tab",
         [](W& w) { w.tab(5); w.myFoodList(); },
         [](W& w) { w.category("跑步"); },
         {"慢跑"}, "共有1条记录", false, false,
         {exercisesChosen, listed, big, "跑步", true, "运动"}, "1"},
        {"personal list during a search still shows the search",
         [](W& w) { w.search("01"); },
         [](W& w) { w.myFoodList(); },
         {"米饭01", "面条01", "苹果01"}, "共有3条记录", false, false,
         {foodsChosen, searched, none, {}, true, {}}, "1"},
        {"search starts at the first page",
         [](W& w) { w.jump("2"); },
         [](W& w) { w.search("0"); },
         foods.mid(0, 10), c18, false, true,
         {foodsChosen, searched, none, {}, true, {}}, "1"},
        {"search covers the exercise catalogue",
         [](W& w) { w.tab(5); },
         [](W& w) { w.search("篮球"); },
         balls.mid(0, 10), "共有11条记录", false, true,
         {exercisesChosen, searched, none, {}, true, "运动"}, "1"},
        {"paging during a search reads the search box afresh",
         [](W& w) { w.search("0"); w.next(); w.ui().编辑框2->setText("米饭"); },
         [](W& w) { w.previous(); },
         seq("米饭", 1, 8), c18, false, false,
         {foodsChosen, searched, none, {}, true, {}}, "1"},
        {"next after a tab press pages the stored filter",
         [&](W& w) { w.category(main); w.tab(1); },
         [](W& w) { w.next(); },
         seq("面条", 3, 6), c18, true, false,
         {foodsChosen, listed, big, main, true, "早餐"}, "2"},
        {"previous",
         [&](W& w) { w.category(main); w.next(); },
         [](W& w) { w.previous(); },
         foods.mid(0, 10), "共有14条记录", false, true,
         {foodsChosen, listed, big, main, true, {}}, "1"},
        {"next during a search",
         [](W& w) { w.tab(5); w.search("篮球"); },
         [](W& w) { w.next(); },
         {"篮球11"}, "共有11条记录", true, false,
         {exercisesChosen, searched, none, {}, true, "运动"}, "2"},
        {"jump",
         [&](W& w) { w.category(main); },
         [](W& w) { w.jump("2"); },
         seq("面条", 3, 6), "共有14条记录", true, false,
         {foodsChosen, listed, big, main, true, {}}, "2"},
        {"jump in personal-list mode pages the personal list",
         [](W& w) { w.myFoodList(); },
         [](W& w) { w.jump("2"); },
         {}, "共有3条记录", true, false,
         {foodsChosen, myFoods, none, {}, false, {}}, "2"},
    };
    // clang-format on

    std::map<QString, QString> energyOf;
    for (const Food& f : browsingFoods()) energyOf[*f.name] = f.energy + " 大卡";
    for (const Exercise& e : browsingExercises()) energyOf[e.name] = e.energy + " 大卡";

    for (const ActionRow& row : rows) {
        SCOPED_TRACE(row.name);
        CatalogueWindow w(browsingFoods(), browsingExercises(), {3, 15, 999});
        row.before(w);
        row.action(w);

        QStringList names;
        QStringList energies;
        for (const QString& name : padded(row.shown)) {
            names << (name == kGone ? QString() : name);
            energies << (name == kGone    ? QStringLiteral(" 大卡")
                         : name.isEmpty() ? QString()
                                          : energyOf.at(name));
        }
        EXPECT_EQ(w.slotNames(), names);
        EXPECT_EQ(w.slotEnergies(), energies);
        EXPECT_EQ(w.countCaption(), row.count);
        EXPECT_EQ(w.previousEnabled(), row.previous);
        EXPECT_EQ(w.nextEnabled(), row.next);
        EXPECT_EQ(w.ui().编辑框1->text(), row.pageBox);

        EXPECT_EQ(w.listButtonAdds(), row.state.listButtonAdds);
        EXPECT_EQ(w.highlightedTabs(), row.state.highlightedTab);
        // Not on screen: what the next listing will be made of.
        const CatalogueState& s = w.state();
        EXPECT_EQ(s.catalogue, row.state.catalogue);
        EXPECT_EQ(s.listing, row.state.listing);
        EXPECT_EQ(s.filterColumn, row.state.filterColumn);
        EXPECT_EQ(s.filterValue, row.state.filterValue);
        EXPECT_TRUE(w.messages().isEmpty());
    }
}

// ------------------------------------------------------------------ paging

QList<Food> numberedFoods(int count) {
    QList<Food> foods;
    const QStringList names = seq(QStringLiteral("食物"), 1, count);
    for (int i = 0; i < count; ++i) {
        // The id, the number in the name and the energy are all i + 1, so food 16 is 食物16 and easy
        // to trace from an offset.
        foods.append({i + 1, names[i], {}, QString::number(i + 1), "100", "类", "小"});
    }
    return foods;
}

// Walks forward while next is enabled and then back to the first page, checking the whole page at
// each stop. It sees mistakes that depend on the direction of paging, such as a page number that
// is not taken back.
TEST(CatalogueWindow, PagesThroughEmptyFullAndPartialCatalogues) {
    struct Case {
        int records;
        int pages;  // pages reached by pressing next while it is enabled
    };
    // Ten records fill the first page exactly. Since next depends on a full page and not on the
    // count, it leads to a second, empty page, hence 2. 23 records give pages of 10, 10 and 3, and
    // 0 records give one empty page with both buttons off.
    for (const Case c : {Case{0, 1}, Case{10, 2}, Case{23, 3}}) {
        SCOPED_TRACE(c.records);
        CatalogueWindow w(numberedFoods(c.records), {});
        w.activate();
        const QStringList all = seq(QStringLiteral("食物"), 1, c.records);
        const QString caption = QStringLiteral("共有%1条记录").arg(c.records);

        const auto expectPage = [&](int page) {
            SCOPED_TRACE(page);
            // Page 3 of 23 gives mid(20, 10), the last three names. Page 2 of 10 starts right at
            // the end of the list and gives none.
            const QStringList shown = all.mid((page - 1) * 10, 10);
            EXPECT_EQ(w.slotNames(), padded(shown));
            EXPECT_EQ(w.previousEnabled(), page > 1);
            EXPECT_EQ(w.nextEnabled(), shown.size() == 10);
            EXPECT_EQ(w.countCaption(), caption);
            EXPECT_EQ(w.ui().编辑框1->text(), QString::number(page));
        };

        int page = 1;
        expectPage(page);
        // The walk is steered by the button itself, so the number of pages is a result that can be
        // compared and not something put in.
        while (w.nextEnabled()) {
            w.next();
            expectPage(++page);
        }
        EXPECT_EQ(page, c.pages);
        while (w.previousEnabled()) {
            w.previous();
            expectPage(--page);
        }
        EXPECT_EQ(page, 1);
    }
}

TEST(CatalogueWindow, JumpsToAnyPageText) {
    struct Case {
        const char* page;
        // The offset is (page - 1) * 10: "2.5" gives 15 and "-1" gives -20. A text that is no
        // number counts as 0 and gives -10. "0.95" comes to -0.5 and is expected as 0.
        int offset;
        // The offset plus 1 where the offset is not negative; a negative offset shows the first
        // page. Offset 15 starts at food 16 and leaves 8 of the 23.
        int first;  // number of the first food shown; 0: none
        int shown;
        bool previous;
        bool next;
    };
    const Case cases[] = {
        {"1", 0, 1, 10, false, true},    {"0", -10, 1, 10, false, true},
        {"-1", -20, 1, 10, false, true}, {"abc", -10, 1, 10, false, true},
        {"2.5", 15, 16, 8, true, false}, {"3", 20, 21, 3, true, false},
        {"9", 80, 0, 0, true, false},    {"0.95", 0, 1, 10, false, true},
    };
    // One window serves all the cases, which also shows that a jump does not depend on the offset
    // the previous one left behind.
    CatalogueWindow w(numberedFoods(23), {});
    w.activate();
    const QStringList all = seq(QStringLiteral("食物"), 1, 23);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        w.jump(c.page);
        EXPECT_EQ(w.state().pageOffset, c.offset);
        // For "9", first and shown are both 0, and mid(-1, 0) is an empty list, so ten blank slots
        // are expected.
        EXPECT_EQ(w.slotNames(), padded(all.mid(c.first - 1, c.shown)));
        EXPECT_EQ(w.previousEnabled(), c.previous);
        EXPECT_EQ(w.nextEnabled(), c.next);
        EXPECT_EQ(w.ui().编辑框1->text(), c.page);  // a jump never rewrites the box
    }

    // From a negative offset, next adds 10 and stays on the first page until it passes 0.
    w.jump("-1");
    // Goes from -20 to -10. Paging works on the stored offset as it is and does not first bring it
    // up to the start of the list.
    w.next();
    EXPECT_EQ(w.state().pageOffset, -10);
    // Unlike a jump, next does write the page box: offset / 10 + 1, so -10 is shown as 0 and, two
    // steps later, 10 is shown as 2.
    EXPECT_EQ(w.ui().编辑框1->text(), "0");
    EXPECT_FALSE(w.previousEnabled());
    w.next();
    EXPECT_EQ(w.state().pageOffset, 0);
    EXPECT_EQ(w.slotNames(), padded(all.mid(0, 10)));
    EXPECT_FALSE(w.previousEnabled());
    w.next();
    EXPECT_EQ(w.slotNames(), padded(all.mid(10, 10)));
    EXPECT_TRUE(w.previousEnabled());
    EXPECT_EQ(w.ui().编辑框1->text(), "2");
}

// ------------------------------------------------------------------ search

TEST(CatalogueWindow, SearchMatchesPercentAndUnderscoreLiterally) {
    const QList<Food> foods = {
        {1, "50%脱脂奶", {}, "35", "100", "奶类", "牛奶"},
        {2, "低脂_酸奶", {}, "63", "100", "奶类", "酸奶"},
        {3, "全脂奶", {}, "54", "100", "奶类", "牛奶"},
        {4, std::nullopt, {}, "10", "100", "奶类", "牛奶"},
    };
    struct Case {
        const char* text;
        QStringList found;
    };
    const Case cases[] = {
        {"%", {"50%脱脂奶"}},
        {"_", {"低脂_酸奶"}},
        {"%脱", {"50%脱脂奶"}},
        {"脂_酸", {"低脂_酸奶"}},
        {"0%", {"50%脱脂奶"}},
        {"奶", {"全脂奶", "低脂_酸奶", "50%脱脂奶"}},  // each is a 奶: the shortest name first
        {"", {"50%脱脂奶", "低脂_酸奶", "全脂奶"}},    // every food that has a name
        {"豆", {}},
    };
    CatalogueWindow w(foods, {});
    w.activate();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        w.search(c.text);
        EXPECT_EQ(w.slotNames(), padded(c.found));
        EXPECT_EQ(w.countCaption(), QStringLiteral("共有%1条记录").arg(c.found.size()));
    }
}

// What people type for a food or an exercise, on the shipped catalogue: Chinese names and
// aliases, traditional characters, pinyin whole or by initials; the best match first.
TEST(CatalogueWindow, SearchFindsWhatPeopleTypeBestMatchFirst) {
    using W = CatalogueWindow;
    const auto addCustomFood = [](W& w) {
        w.search(QStringLiteral("lmsl"));  // the names are read before the food is added
        ASSERT_EQ(w.countCaption(), QStringLiteral("共有0条记录"));
        QTest::mouseClick(w.ui().标签4, Qt::LeftButton);
        w.ui().编辑框3->setText(QStringLiteral("藜麦沙拉"));
        w.ui().编辑框4->setText(QStringLiteral("100"));
        w.ui().编辑框6->setText(QStringLiteral("120"));
        w.click(w.ui().按钮5);
        w.tab(1);
    };
    struct Case {
        const char* what;
        std::function<void(W&)> before;  // on the breakfast tab when empty
        const char* text;
        QStringList first;  // the first slots, in this order
        int count;          // -1: not checked
    };
    const Case cases[] = {
        {"initials", {}, "jd", {"鸡蛋"}, -1},
        {"full pinyin", {}, "jidan", {"鸡蛋"}, -1},
        {"upper case and spaces", {}, "Ji Dan", {"鸡蛋"}, -1},
        {"Hanzi and pinyin", {}, "鸡d", {"鸡蛋"}, -1},
        {"initials of three", {}, "xhs", {"西红柿"}, -1},
        {"the second reading of 长", {}, "cqz", {"长茄子"}, -1},
        {"the name itself first", {}, "鸡蛋", {"鸡蛋"}, -1},
        {"the name, then the names that are kinds of it, before what is made of it",
         {},
         "牛奶",
         {"牛奶", "高脂牛奶", "中脂牛奶", "低脂牛奶"},
         -1},
        {"traditional characters", {}, "雞蛋", {"鸡蛋"}, -1},
        {"by alias",
         {},
         "马铃薯",
         {"土豆", "土豆(2022年采样)", "小土豆(珍珠土豆)", "红土豆(粉红珍珠土豆)", "土豆淀粉",
          "冷冻薯条"},
         6},
        {"an exercise by pinyin", [](W& w) { w.tab(5); }, "tiaosheng", {"跳绳", "跳绳(慢速)"}, -1},
        {"a custom food right after it is added", addCustomFood, "lmsl", {"藜麦沙拉"}, 1},
        {"nothing found", {}, "xqxqxq", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        W w;
        w.activate();
        if (c.before) c.before(w);
        w.search(QString::fromUtf8(c.text));
        const QStringList shown = w.slotNames();
        EXPECT_EQ(shown.mid(0, c.first.size()), c.first) << shown.join(u' ').toStdString();
        if (c.count >= 0) {
            EXPECT_EQ(w.countCaption(), QStringLiteral("共有%1条记录").arg(c.count));
        }
        // A slot shows its buttons exactly when it holds an item.
        for (int n = 1; n <= ItemSlots::kCount; ++n) {
            const bool filled = !shown.at(n - 1).isEmpty();
            EXPECT_EQ(!w.browser().itemSlot(n).add->isHidden(), filled) << n;
            EXPECT_EQ(!w.browser().itemSlot(n).list->isHidden(), filled) << n;
        }
        if (c.count == 0) {
            EXPECT_EQ(shown, padded({}));
        }
    }
}

// ------------------------------------------------------------------ personal list

TEST(CatalogueWindow, PersonalListEntryOfAGoneFoodShowsAnEmptyName) {
    const QList<Food> foods = {{1, "燕麦", {}, "367", "100", "谷类", "燕麦"},
                               {2, "鸡蛋", {}, "144", "50", "蛋类", "鸡蛋"}};
    // 7 has no food and 2 occurs twice, so the list must keep dangling entries and repeats, in the
    // stored order and not sorted by id.
    CatalogueWindow w(foods, {}, {7, 2, 1, 2});
    w.activate();
    w.myFoodList();
    EXPECT_EQ(w.slotNames(), padded({"", "鸡蛋", "燕麦", "鸡蛋"}));
    // The egg is given for 50 g, and its slots say so.
    EXPECT_EQ(w.slotEnergies(), padded({" 大卡", "144大卡/50克", "367 大卡", "144大卡/50克"}));
    EXPECT_EQ(w.countCaption(), "共有4条记录");
    // Slot 1 holds the dangling entry, so its button is expected to offer removal even though
    // there is no name to show.
    EXPECT_FALSE(w.listButtonAdds());
    EXPECT_FALSE(w.nextEnabled());
}

// ------------------------------------------------------------------ categories

TEST(CatalogueWindow, CategoryListsOfferWhatEachCatalogueHas) {
    // Food 3 has an empty main category and food 4 none at all. Food 5 belongs to 主食 with an empty
    // sub-category. These three decide what the lists may offer.
    const QList<Food> foods = {
        {1, "米饭", {}, "116", "100", "主食", "米饭"},
        {2, "馒头", {}, "221", "100", "主食", "面食"},
        {3, "无类", {}, "1", "100", "", ""},
        {4, "空类", {}, "1", "100", std::nullopt, ""},
        {5, "糙米", {}, "348", "100", "主食", ""},
        {6, "香蕉", {}, "93", "100", "水果", "香蕉"},
        {7, "薯片", {}, "548", "100", "零食", "膨化"},
        {8, "苹果", {}, "52", "100", "水果", "苹果"},
    };
    const QList<Exercise> exercises = {{1, "慢跑", "300", "30", "跑步"},
                                       {2, "打坐", "40", "30", ""},
                                       {3, "快跑", "500", "30", "跑步"}};
    CatalogueWindow w(foods, exercises);
    QListWidget* categories = w.ui().列表框1;
    QListWidget* subCategories = w.ui().列表框2;

    // Foods: "全部" first, empty and missing categories left out; nothing selected.
    QStringList offered = w.listItems(categories);
    // The fixed first entry is taken off and checked, and the rest is sorted, because the order is
    // the subject of another test.
    EXPECT_EQ(offered.takeFirst(), "全部");
    offered.sort();
    EXPECT_EQ(offered, QStringList({"主食", "水果", "零食"}));
    EXPECT_TRUE(categories->selectedItems().isEmpty());

    // A category brings its sub-categories, the empty one included, and no "全部".
    w.category("主食");
    QStringList subs = w.listItems(subCategories);
    subs.sort();
    // The empty text comes from food 5, which has a main category but no sub-category.
    EXPECT_EQ(subs, QStringList({"", "米饭", "面食"}));
    // A sub-category filters on 小类 alone, whatever the main category.
    w.subCategory("");
    // The three foods have an empty, a missing and a set main category. Finding all of them under
    // the choice made inside 主食 shows that the sub-category replaces the main one as the filter.
    EXPECT_EQ(w.slotNames(), padded({"无类", "空类", "糙米"}));

    // Exercises: the empty category is offered and lists the exercises without one. The
    // foods' sub-categories go: exercises have none.
    w.tab(5);
    offered = w.listItems(categories);
    EXPECT_EQ(offered.takeFirst(), "全部");
    offered.sort();
    // Two exercises share 跑步, which is offered once. The empty text comes from exercise 2; the
    // food list, in contrast, leaves empty categories out.
    EXPECT_EQ(offered, QStringList({"", "跑步"}));
    EXPECT_TRUE(categories->selectedItems().isEmpty());
    EXPECT_EQ(w.listItems(subCategories), QStringList());
    w.category("");
    EXPECT_EQ(w.slotNames(), padded({"打坐"}));
    EXPECT_EQ(w.countCaption(), "共有1条记录");
    // Only a slot with an item offers its add and list buttons.
    for (int n = 1; n <= ItemSlots::kCount; ++n) {
        EXPECT_EQ(!w.browser().itemSlot(n).add->isHidden(), n == 1) << n;
        EXPECT_EQ(!w.browser().itemSlot(n).list->isHidden(), n == 1) << n;
    }
    // Not looked up among the foods either, though food 3 has an empty 大类.
    EXPECT_EQ(w.listItems(subCategories), QStringList());

    // Back on a food tab, a category offers its sub-categories again.
    w.tab(1);
    w.category("主食");
    EXPECT_EQ(w.listItems(subCategories).size(), 3);
    EXPECT_EQ(w.state().catalogue, CatalogueState::Catalogue::Foods);
}

TEST(CatalogueWindow, EnterOnTheCurrentItemChoosesItLikeAClick) {
    CatalogueWindow w(browsingFoods(), browsingExercises());
    w.activate();  // the window is up
    // Moving through the list alone chooses nothing.
    w.ui().列表框1->setCurrentRow(w.listItems(w.ui().列表框1).indexOf("水果"));
    EXPECT_EQ(w.slotNames(), padded(allFoods().mid(0, 10)));
    EXPECT_EQ(w.countCaption(), "共有18条记录");
    QTest::keyClick(w.ui().列表框1, Qt::Key_Return);
    EXPECT_EQ(w.slotNames(), padded(seq("苹果", 1, 4)));
    EXPECT_EQ(w.countCaption(), "共有4条记录");
    w.ui().列表框2->setCurrentRow(0);
    QTest::keyClick(w.ui().列表框2, Qt::Key_Enter);
    EXPECT_EQ(w.state().filterColumn, CatalogueState::FilterColumn::SubCategory);
    EXPECT_EQ(w.state().filterValue, "苹果");
}

TEST(CatalogueWindow, CategoryWithAnApostropheIsMatchedLikeAnyOther) {
    // An apostrophe ends a text literal in SQL, so these values would break any query that pasted
    // them into its text. They occur in both category columns because both serve as filters.
    const QList<Food> foods = {
        {1, "Tom's 曲奇", {}, "500", "100", "Tom's 零食", "it's 饼干"},
        {2, "薯片", {}, "548", "100", "Tom's 零食", "膨化'食品"},
        {3, "米饭", {}, "116", "100", "主食", "米饭"},
    };
    CatalogueWindow w(foods, {});
    w.activate();
    w.category("Tom's 零食");
    EXPECT_EQ(w.slotNames(), padded({"Tom's 曲奇", "薯片"}));
    EXPECT_EQ(w.countCaption(), "共有2条记录");
    QStringList subs = w.listItems(w.ui().列表框2);
    subs.sort();
    EXPECT_EQ(subs, QStringList({"it's 饼干", "膨化'食品"}));
    w.subCategory("膨化'食品");
    EXPECT_EQ(w.slotNames(), padded({"薯片"}));
    EXPECT_EQ(w.countCaption(), "共有1条记录");
}

// ------------------------------------------------------------------ tabs and panel

TEST(CatalogueWindow, HighlightedTabShowsTheOnPictureTwice) {
    CatalogueWindow w(browsingFoods(), browsingExercises());
    const std::array tabs = {w.ui().超级按钮1, w.ui().超级按钮2, w.ui().超级按钮3, w.ui().超级按钮4,
                             w.ui().超级按钮5};
    const QString on = ":/art/tab_on.svg";
    const QString off = ":/art/tab_off.svg";
    for (int pressed = 1; pressed <= 5; ++pressed) {
        SCOPED_TRACE(pressed);
        w.tab(pressed);
        for (int t = 1; t <= 5; ++t) {
            // Each press is checked on all five tabs, so a highlight that stays on the previously
            // pressed tab is found too.
            EXPECT_EQ(tabs[t - 1]->firstPicture(), t == pressed ? on : off);
            // The second picture is the highlighted one for every tab, pressed or not.
            EXPECT_EQ(tabs[t - 1]->secondPicture(), on);
        }
        EXPECT_EQ(w.state().mealClass, pressed) << "tab n stands for the class of code n";
    }

    // A meal class that no tab stands for: every tab plain, the meal class as it was.
    w.browser().highlightTab(0);
    for (ImageButton* t : tabs) EXPECT_EQ(t->firstPicture(), off);
    // 5 is what the last pass of the loop above left behind.
    EXPECT_EQ(w.state().mealClass, 5);
}

TEST(CatalogueWindow, EveryListingClosesTheCustomFoodPanel) {
    CatalogueWindow w(browsingFoods(), browsingExercises(), {3});
    // Each entry starts a listing by a different route: a food tab, the exercise tab, a category,
    // the personal list, a search and a jump. A new way to list items belongs here as well.
    const std::function<void(W&)> listings[] = {
        [](W& w) { w.tab(2); },           [](W& w) { w.tab(5); },
        [](W& w) { w.category("全部"); }, [](W& w) { w.myFoodList(); },
        [](W& w) { w.search("米"); },     [](W& w) { w.jump("1"); },
    };
    for (const auto& listing : listings) {
        // Shown again in each pass, since the listing before has just hidden it; without this line
        // all passes after the first would succeed without testing anything.
        w.ui().分组框2->show();
        listing(w);
        EXPECT_TRUE(w.ui().分组框2->isHidden());
    }
}

TEST(CatalogueWindow, UnusableDatabaseLeavesTheBrowserEmpty) {
    CatalogueWindow w(QByteArray("this is not a database file"));
    w.activate();
    // 全部 is there although no query returns a row, so it does not come from the database.
    EXPECT_EQ(w.listItems(w.ui().列表框1), QStringList({"全部"}));
    EXPECT_EQ(w.slotNames(), padded({}));
    EXPECT_EQ(w.countCaption(), "共有0条记录");
    EXPECT_FALSE(w.previousEnabled());
    EXPECT_FALSE(w.nextEnabled());
    w.tab(5);
    w.search("跑");
    EXPECT_EQ(w.slotNames(), padded({}));
    EXPECT_EQ(w.countCaption(), "共有0条记录");
}

// ------------------------------------------------------------------ details tip

TEST(CatalogueWindow, NameLabelShowsTheItemTip) {
    // Foods 2 and 3 share the name 豆浆. The tip is expected to show the data of food 3 even when
    // the slot of food 2 is clicked, so 热量 is 57 and not 30.
    const QList<Food> foods = {
        {1, "米饭", "白米饭", "116", "100", "主食", "米饭"},
        {2, "豆浆", "", "30", "250", "饮料", "豆浆"},
        {3, "豆浆", "甜豆浆", "57", "250", "饮料", "豆浆"},
        {4, "绿豆汤", "", "45", "100", "饮料", "汤"},
    };
    const QList<Exercise> exercises = {{1, "慢跑", "400", "60", "跑步"}};
    // Figures for the food's portion: the tip tells them per 100 g, "未测" where unknown.
    const QList<FoodFigures> figures = {
        {1, {"2.6", "0.3", "25.9", "0.3", "2.5"}}, {3, {"5", "", "20.25", "0", ""}},  // for 250 g
    };
    // The tip has ten spaces after the energy, and the comparisons below are exact, so they have
    // to be written out.
    const QString spaces(10, u' ');
    const QString noFigures =
        "\r\n营养成分(每100克):\r\n蛋白质: 未测\r\n脂肪: 未测\r\n碳水化合物: 未测\r\n膳食纤维: "
        "未测\r\n"
        "钠: 未测";
    struct Case {
        const char* name;
        // Brings up the listing in which the slot is clicked.
        std::function<void(W&)> show;
        int slot;
        QString tip;
    };
    // Figures are stored for the portion and told per 100 g. For the 250 g of food 3, 5 becomes 5
    // * 100 / 250 = 2 and 20.25 becomes 8.1, while 0 stays 0. The unknown fat and sodium are told
    // as 未测.
    const Case cases[] = {
        {"a food", [](W& w) { w.tab(1); }, 1,
         "别名: 白米饭\r\n热量: 116卡" + spaces +
             "\r\n重量: 100\r\n营养成分(每100克):\r\n蛋白质: 2.6克\r\n脂肪: 0.3克\r\n"
             "碳水化合物: 25.9克\r\n膳食纤维: 0.3克\r\n钠: 2.5毫克"},
        {"two foods of one name: the last row wins", [](W& w) { w.tab(1); }, 2,
         "别名: 甜豆浆\r\n热量: 57卡" + spaces +
             "\r\n重量: 250\r\n营养成分(每100克):\r\n蛋白质: 2克\r\n脂肪: 未测\r\n"
             "碳水化合物: 8.1克\r\n膳食纤维: 0克\r\n钠: 未测"},
        {"a food without figures", [](W& w) { w.myFoodList(); }, 1,
         "别名: \r\n热量: 45卡" + spaces + "\r\n重量: 100" + noFigures},
        {"an exercise", [](W& w) { w.tab(5); }, 1,
         "描述:慢跑\r\n热量: 400卡" + spaces + "\r\n时长: 60分钟"},
        {"an empty slot", [](W& w) { w.tab(1); }, 10, "别名: \r\n热量: 卡" + spaces + "\r\n重量: "},
        {"an empty slot under the exercise tab", [](W& w) { w.tab(5); }, 2,
         "描述:\r\n热量: 卡" + spaces + "\r\n时长: "},
        {"a food of the personal list looked up among the exercises",
         [](W& w) {
             // The tab pressed last decides where the name is looked up, not the kind of item on
             // show. 绿豆汤 is a food, no exercise has that name, and the tip comes up in the
             // exercise form with blank values.
             w.tab(5);
             w.myFoodList();
         },
         1, "描述:\r\n热量: 卡" + spaces + "\r\n时长: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CatalogueWindow w(foods, exercises, {4}, figures);
        w.window().show();
        // visibleTip() accepts just what is on screen, so this test needs a window that is really
        // shown before the click.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.window()));
        c.show(w);
        QTest::mouseClick(w.browser().itemSlot(c.slot).name, Qt::LeftButton);
        const QLabel* tip = visibleTip();
        // An ASSERT, because the next line reads the label through this pointer.
        ASSERT_NE(tip, nullptr) << "the tip is on screen after the click";
        EXPECT_EQ(drawnText(tip), c.tip);
    }
}

TEST(CatalogueWindow, DetailsTipStaysAfterTheClickUntilThePointerLeaves) {
    // Tips belong to the application and not to one window, so one left by an earlier test could
    // be taken for the first tip here.
    hideToolTips();
    // The < in the name also serves the comparison further down: a tip that read its text as
    // markup would not give the name back whole.
    const QString walk = QStringLiteral("散步(很慢,<3.2公里/小时)");  // wider than its label
    CatalogueWindow w({}, {{1, walk, "60", "30", "步行"}, {2, "慢跑", "400", "60", "跑步"}});
    w.window().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.window()));
    w.activate();
    w.tab(5);
    QLabel* first = w.browser().itemSlot(1).name;
    QLabel* second = w.browser().itemSlot(2).name;
    // A fixed point inside the label, so that the pointer's place on screen is known when the
    // position of the tip is measured.
    const QPoint at(10, 8);
    const QPoint pointer = first->mapToGlobal(at);

    QTest::mouseClick(first, Qt::LeftButton, {}, at);
    QTest::qWait(300);  // events keep flowing; the tip stays
    QLabel* tip = visibleTip();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(drawnText(tip),
              "描述:" + walk + "\r\n热量: 60卡" + QString(10, u' ') + "\r\n时长: 30分钟");
    // Beside the pointer, not under it.
    EXPECT_FALSE(tip->geometry().contains(pointer));
    // Horizontal and vertical distance together may be at most 40 pixels, so the tip is near the
    // pointer as well as clear of it.
    EXPECT_LE((tip->geometry().topLeft() - pointer).manhattanLength(), 40);

    // Resting on the label does not swap the details for the label's own hover tip.
    QHelpEvent hover(QEvent::ToolTip, at, pointer);
    // The event Qt sends when the pointer rests on a widget, delivered by hand. The name does not
    // fit its label, so the label has a hover tip of its own that could take over.
    QApplication::sendEvent(first, &hover);
    // The same label object is expected, with the same text: the details were neither replaced nor
    // built anew.
    EXPECT_EQ(visibleTip(), tip);
    EXPECT_TRUE(drawnText(tip).startsWith("描述:" + walk));

    // Another slot's name: the tip now tells of that item.
    QTest::mouseClick(second, Qt::LeftButton, {}, at);
    ASSERT_NE(visibleTip(), nullptr);
    EXPECT_TRUE(drawnText(visibleTip()).startsWith("描述:慢跑"));

    // The pointer leaves the label: the tip goes.
    QEvent leave(QEvent::Leave);
    // Sent by hand as well, to the label whose click brought up the current tip.
    QApplication::sendEvent(second, &leave);
    EXPECT_EQ(visibleTip(), nullptr);

    // A new listing takes it away as well: it would tell of an item no longer shown.
    QTest::mouseClick(second, Qt::LeftButton, {}, at);
    ASSERT_NE(visibleTip(), nullptr);
    w.tab(1);
    EXPECT_EQ(visibleTip(), nullptr);

    // A press that is released off the label is no click.
    QTest::mousePress(second, Qt::LeftButton, {}, at);
    // The point lies 30 pixels to the left of the label.
    QTest::mouseRelease(second, Qt::LeftButton, {}, QPoint(-30, 8));
    EXPECT_EQ(visibleTip(), nullptr);
}

TEST(CatalogueWindow, OnlyTheNameLabelShowsATip) {
    hideToolTips();
    CatalogueWindow w({{1, "米饭", "白米饭", "116", "100", "主食", "米饭"}}, {});
    w.window().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.window()));
    w.activate();
    const ItemSlot& slot = w.browser().itemSlot(1);
    // Three clicks that must do nothing: the energy and the frame with the left button, the name
    // with the right one.
    QTest::mouseClick(slot.energy, Qt::LeftButton);
    QTest::mouseClick(slot.frame, Qt::LeftButton);
    QTest::mouseClick(slot.name, Qt::RightButton);
    EXPECT_EQ(visibleTip(), nullptr);
    // The counterpart to the silence above: the same slot does show its tip for a left click on
    // the name, so the missing tip was not due to the window or the item.
    QTest::mouseClick(slot.name, Qt::LeftButton);
    ASSERT_NE(visibleTip(), nullptr);
    EXPECT_TRUE(drawnText(visibleTip()).startsWith("别名: 白米饭"));
}

// ------------------------------------------------------------------ add button

TEST(CatalogueWindow, AddButtonHandsTheLedgerItsItemTheMealClassAndTheMode) {
    // Describes one press of an add button and the three arguments expected in the signal. The
    // receiver of the signal is not part of this test.
    struct Case {
        const char* name;
        std::function<void(W&)> show;
        int slot;
        QString item;
        // The caption of the highlighted tab, empty as long as none is highlighted.
        QString mealClass;
        // Follows the tab and not the item: for the food 苹果01, added from the personal list under
        // the exercise tab, it is true.
        bool exercise;
    };
    const Case cases[] = {
        {"before the first activation no class is highlighted", nothing, 2, "米饭02", {}, false},
        {"breakfast", [](W& w) { w.activate(); }, 3, "米饭03", "早餐", false},
        {"a snack on the second page",
         [](W& w) {
             // Tab 4 is 点心. The second page starts with the eleventh food, and after 8 rice
             // entries that is 面条03.
             w.tab(4);
             w.next();
         },
         1, "面条03", "点心", false},
        {"an exercise", [](W& w) { w.tab(5); }, 10, "篮球10", "运动", true},
        {"the personal list under the exercise tab",
         [](W& w) {
             w.tab(5);
             w.myFoodList();
         },
         2, "苹果01", "运动", true},
        {"an empty slot",
         [](W& w) {
             // Leaves one result in slot 1, so slot 2 is empty. Pressing its add button still
             // sends the signal, with an empty item name.
             w.tab(5);
             w.search("慢跑");
         },
         2,
         {},
         "运动",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CatalogueWindow w(browsingFoods(), browsingExercises(), {3, 15});
        c.show(w);
        // Connected after the listing is set up, so the spy counts signals from the click alone.
        QSignalSpy requested(&w.browser(), &CatalogueBrowser::addToLedgerRequested);
        w.click(w.browser().itemSlot(c.slot).add);
        // Exactly one signal per click; it also keeps first() from being called on an empty spy.
        ASSERT_EQ(requested.size(), 1);
        EXPECT_EQ(requested.first().at(0).toString(), c.item);
        EXPECT_EQ(requested.first().at(1).toString(), c.mealClass);
        EXPECT_EQ(requested.first().at(2).toBool(), c.exercise);
    }
}

// ------------------------------------------------------------------ typed texts

TEST(CatalogueWindow, TypedTextsAreShownExactlyAsStored) {
    hideToolTips();
    // Three texts a label could alter: a short one with markup, one whose runs of spaces HTML
    // would collapse, and one with markup that is too long for its label and so needs the hover
    // tip.
    const QString bold = "<b>粗</b>";
    const QString spaced = "米  饭   三";
    const QString longMarkup = "<b>很长很长很长很长很长的名字</b>";
    const QList<Food> foods = {
        {1, bold, "<i>别名</i>", "<u>9</u>", "1  00", "<i>类</i>", "<s>小</s>"},
        {2, spaced, "两  个", "116", "100", "主  食", "  米饭"},
        {3, longMarkup, {}, "1", "100", "主  食", "  米饭"},
    };
    CatalogueWindow w(foods, {{1, "<b>跑</b>", "400", "60", "<b>跑步</b>"}});
    w.window().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.window()));
    w.activate();

    EXPECT_EQ(w.slotNames(), padded({bold, spaced, longMarkup}));
    EXPECT_EQ(w.slotEnergies(), padded({"<u>9</u> 大卡", "116 大卡", "1 大卡"}));
    for (int n = 1; n <= ItemSlots::kCount; ++n) {
        SCOPED_TRACE(n);
        // Checks the format of the empty slots as well, so that whatever text they receive later
        // is shown as it is.
        EXPECT_EQ(w.browser().itemSlot(n).name->textFormat(), Qt::PlainText);
        EXPECT_EQ(w.browser().itemSlot(n).energy->textFormat(), Qt::PlainText);
    }
    EXPECT_EQ(w.ui().标签2->textFormat(), Qt::PlainText);
    EXPECT_EQ(w.listItems(w.ui().列表框1), QStringList({"全部", "<i>类</i>", "主  食"}));
    w.category("主  食");
    EXPECT_EQ(w.listItems(w.ui().列表框2), QStringList({"  米饭"}));
    EXPECT_EQ(w.slotNames(), padded({spaced, longMarkup}));
    // Leaves food 1 alone in slot 1, which is the slot clicked for the details below.
    w.category("<i>类</i>");
    EXPECT_EQ(w.listItems(w.ui().列表框2), QStringList({"<s>小</s>"}));

    // The details tip shows the stored alias, energy and portion as they are.
    QTest::mouseClick(w.browser().itemSlot(1).name, Qt::LeftButton);
    ASSERT_NE(visibleTip(), nullptr);
    EXPECT_TRUE(drawnText(visibleTip())
                    .startsWith("别名: <i>别名</i>\r\n热量: <u>9</u>卡" + QString(10, u' ') +
                                "\r\n重量: 1  00\r\n营养成分"));
    QEvent leave(QEvent::Leave);
    // Takes the details tip away first. While it is up, resting on the label does not bring the
    // hover tip, so the check that follows would read the wrong text.
    QApplication::sendEvent(w.browser().itemSlot(1).name, &leave);

    // The hover tip of a name too wide for its label shows the whole name, markup and all.
    w.search("很长");
    ElidingLabel* label = qobject_cast<ElidingLabel*>(w.browser().itemSlot(1).name);
    ASSERT_NE(label, nullptr);
    // A precondition of the hover check: the label must really have shortened the name, or there
    // would be no need for a tip. If fonts or widths change, the test stops here with a clear
    // cause.
    ASSERT_NE(label->shownText(), label->text());
    QHelpEvent hover(QEvent::ToolTip, QPoint(5, 5), label->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(label, &hover);
    ASSERT_NE(visibleTip(), nullptr);
    EXPECT_EQ(drawnText(visibleTip()), longMarkup);
    hideToolTips();

    // Exercises alike.
    w.tab(5);
    EXPECT_EQ(w.slotNames(), padded({"<b>跑</b>"}));
    EXPECT_EQ(w.listItems(w.ui().列表框1), QStringList({"全部", "<b>跑步</b>"}));
}

// ------------------------------------------------------------------ keyboard

TEST(CatalogueWindow, EnterSearchesInTheSearchBoxAndJumpsInThePageBox) {
    CatalogueWindow w(browsingFoods(), browsingExercises());
    w.activate();
    // Chinese comes through the input method, as a committed string.
    QInputMethodEvent typed;
    typed.setCommitString("苹果");
    QApplication::sendEvent(w.ui().编辑框2, &typed);
    EXPECT_EQ(w.ui().编辑框2->text(), "苹果");
    QTest::keyClick(w.ui().编辑框2, Qt::Key_Return);
    EXPECT_EQ(w.slotNames(), padded(seq("苹果", 1, 4)));
    EXPECT_EQ(w.countCaption(), "共有4条记录");

    // Ends the search, so that the jump below pages through all 18 foods and not through the four
    // found.
    w.tab(1);
    // The box already holds a page number; without the selection the typed 2 would be added to it
    // and not replace it.
    w.ui().编辑框1->selectAll();
    QTest::keyClicks(w.ui().编辑框1, "2");
    QTest::keyClick(w.ui().编辑框1, Qt::Key_Enter);
    // The second page is the last 8 of the 18 foods.
    EXPECT_EQ(w.slotNames(), padded(allFoods().mid(10)));
    EXPECT_TRUE(w.previousEnabled());
}

TEST(CatalogueWindow, ArrowKeysInTheCategoryListsChooseOnceAsAClickDoes) {
    CatalogueWindow w(browsingFoods(), browsingExercises());
    w.activate();
    QListWidget* categories = w.ui().列表框1;
    QListWidget* subCategories = w.ui().列表框2;
    // Declared after the window, so it is destroyed first and takes its callback off while the
    // connection still exists.
    StatementLog log(w.window().database());
    // One choice of a main category is expected to run this count once, so the number of matches
    // is the number of choices handled. The ? stands in the text because the log holds statements
    // without their values.
    const std::string_view mainCount = "count(编号) FROM 食物 WHERE 大类 = ?";
    const std::string_view subCount = "count(编号) FROM 食物 WHERE 小类 = ?";

    // Down from no current item reaches the first one, 全部, and chooses it.
    w.next();
    // Starts from the second page on purpose. 全部 lists the same foods as the start, so the return
    // to the first page is the visible sign that it was chosen.
    ASSERT_EQ(w.slotNames(), padded(allFoods().mid(10)));
    QTest::keyClick(categories, Qt::Key_Down);
    EXPECT_EQ(categories->currentItem()->text(), "全部");
    EXPECT_EQ(w.slotNames(), padded(allFoods().mid(0, 10)));
    EXPECT_EQ(w.ui().编辑框1->text(), "1");
    // Forgets the statements of the steps so far, so that the next count covers one key press.
    log.take({});

    QTest::keyClick(categories, Qt::Key_Down);
    EXPECT_EQ(w.countCaption(), "共有14条记录");  // 主食
    // The first ten foods all belong to 主食, so this page looks the same with and without the
    // filter; the 14 in the caption is what proves that it was applied.
    EXPECT_EQ(w.slotNames(), padded(allFoods().mid(0, 10)));
    EXPECT_EQ(w.listItems(subCategories), QStringList({"米饭", "面食"}));
    EXPECT_EQ(log.take(mainCount), 1);
    QTest::keyClick(categories, Qt::Key_Down);
    EXPECT_EQ(w.slotNames(), padded(seq("苹果", 1, 4)));
    EXPECT_EQ(log.take(mainCount), 1);
    QTest::keyClick(categories, Qt::Key_Down);  // already on the last item
    // The current item did not change, so nothing may be chosen, in contrast to a click or Enter
    // on the current item.
    EXPECT_EQ(log.take(mainCount), 0);
    QTest::keyClick(categories, Qt::Key_Up);
    EXPECT_EQ(w.countCaption(), "共有14条记录");
    EXPECT_EQ(log.take(mainCount), 1);

    // A click chooses once, also on the current item; Enter on it once more.
    w.category("水果");
    // The click both moves the current item, from 主食 to 水果, and is a click; handling the two
    // separately would count 2.
    EXPECT_EQ(log.take(mainCount), 1);
    w.category("水果");
    EXPECT_EQ(log.take(mainCount), 1);
    QTest::keyClick(categories, Qt::Key_Return);
    EXPECT_EQ(log.take(mainCount), 1);

    // Sub-categories alike.
    w.category("主食");
    log.take({});
    QTest::keyClick(subCategories, Qt::Key_Down);
    EXPECT_EQ(w.slotNames(), padded(seq("米饭", 1, 8)));
    EXPECT_EQ(w.countCaption(), "共有8条记录");
    QTest::keyClick(subCategories, Qt::Key_Down);
    EXPECT_EQ(w.slotNames(), padded(seq("面条", 1, 6)));
    // Two key presses, one count each.
    EXPECT_EQ(log.take(subCount), 2);
    w.subCategory("米饭");
    EXPECT_EQ(log.take(subCount), 1);

    // Rebuilding the lists chooses nothing.
    w.tab(2);
    w.tab(5);
    w.tab(1);
    EXPECT_EQ(log.take(mainCount) + log.take(subCount), 0);
    // The filter chosen last survives the three tab presses, although the lists were rebuilt
    // meanwhile.
    EXPECT_EQ(w.state().filterValue, "米饭");
}

TEST(CatalogueWindow, ImageButtonsAndBoxesHaveNamesAScreenReaderSays) {
    CatalogueWindow w(browsingFoods(), {}, {3});
    w.activate();
    // Asks Qt's accessibility interface for the name, which is the text assistive software
    // receives, and not the property of the widget.
    const auto spoken = [](QWidget* widget) {
        return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
    };
    Ui::MainWindow& ui = w.ui();
    const std::pair<QWidget*, QString> fixed[] = {
        {ui.超级按钮1, "早餐"}, {ui.超级按钮2, "午餐"},   {ui.超级按钮3, "晚餐"},
        {ui.超级按钮4, "点心"}, {ui.超级按钮5, "运动"},   {ui.超级按钮6, "我的食物库"},
        {ui.超级按钮7, "搜索"}, {ui.编辑框2, "搜索名称"}, {ui.编辑框1, "页码"},
    };
    for (const auto& [widget, name] : fixed) EXPECT_EQ(spoken(widget), name);

    // The slot's widgets stay the same while the listing changes, so this reference is used again
    // after paging and shows that the names are renewed.
    const ItemSlot& first = w.browser().itemSlot(1);
    EXPECT_EQ(spoken(first.add), "添加 米饭01");
    EXPECT_EQ(spoken(first.list), "加入我的食物库 米饭01");
    w.next();
    EXPECT_EQ(spoken(first.add), "添加 面条03");
    // The second page holds 8 foods, so slot 10 is empty and the button's name has no item after
    // it.
    EXPECT_EQ(spoken(w.browser().itemSlot(10).add), "添加");  // an empty slot
    EXPECT_EQ(spoken(w.browser().itemSlot(10).list), "加入我的食物库");
    w.previous();
    w.myFoodList();
    // On the personal list the wording turns from adding to removing, since a press now does the
    // opposite.
    EXPECT_EQ(spoken(first.list), "移出我的食物库 米饭03");
}

// ------------------------------------------------------------------ what is seen

TEST(CatalogueWindow, CountCaptionShowsCountsUpToSevenDigitsWhole) {
    CatalogueWindow w({}, {});
    const QLabel* count = w.ui().标签2;
    // Uses the label's own font, so the widths below are those of the caption as drawn.
    const QFontMetrics metrics(count->font());
    for (qint64 n : {0, 25, 100'000, 9'999'999}) {
        SCOPED_TRACE(n);
        // Measures the caption as text and needs no catalogue of millions of rows. contentsRect()
        // leaves out the label's margins, where no text is drawn.
        EXPECT_LE(metrics.horizontalAdvance(recordCountCaption(n)), count->contentsRect().width());
    }
    EXPECT_LT(count->geometry().right(), w.ui().按钮2->x()) << "clear of the previous button";
    EXPECT_GT(count->x(), w.ui().列表框1->x()) << "within the browser";
}

TEST(CatalogueWindow, CategoriesComeInTheCataloguesOwnOrder) {
    // The order of first appearance decides: 谷薯类 comes with food 1, 蔬菜菌藻 with 2, 其他 with 4 and
    // 坚果种子 with 5. Later rows of a known category, such as food 6, must neither move it nor repeat
    // it.
    const QList<Food> foods = {
        {1, "大麦", {}, "346", "100", "谷薯类", "米面"},
        {2, "菠菜", {}, "28", "100", "蔬菜菌藻", "叶菜"},
        {3, "小米", {}, "365", "100", "谷薯类", "杂粮"},
        {4, "糖", {}, "400", "100", "其他", "糖"},
        {5, "核桃", {}, "646", "100", "坚果种子", "坚果"},
        {6, "玉米", {}, "112", "100", "谷薯类", "米面"},
        {7, "盐", {}, "0", "100", "其他", "调料"},
    };
    const QList<Exercise> exercises = {{1, "散步", "60", "30", "步行"},
                                       {2, "慢跑", "300", "30", "跑步"},
                                       {3, "快走", "100", "30", "步行"},
                                       {4, "篮球", "200", "30", "球类"}};
    CatalogueWindow w(foods, exercises);
    EXPECT_EQ(w.listItems(w.ui().列表框1),
              QStringList({"全部", "谷薯类", "蔬菜菌藻", "其他", "坚果种子"}));
    w.category("谷薯类");
    // Food 1 brings 米面 and food 3 brings 杂粮; the same rule of first appearance holds within a
    // category.
    EXPECT_EQ(w.listItems(w.ui().列表框2), QStringList({"米面", "杂粮"}));
    w.tab(5);
    EXPECT_EQ(w.listItems(w.ui().列表框1), QStringList({"全部", "步行", "跑步", "球类"}));

    // The shipped catalogue starts with its staple foods.
    test::WindowFixture shipped;
    // item() returns null for a row that does not exist, so the number of entries is checked
    // before the first two are read.
    ASSERT_GT(shipped.ui().列表框1->count(), 2);
    EXPECT_EQ(shipped.ui().列表框1->item(0)->text(), "全部");
    EXPECT_EQ(shipped.ui().列表框1->item(1)->text(), "谷薯类");
}

// ---------------------------------------------------------------- searching as one types

using test::commitTyped;
using test::storeLedgerLine;
using test::typeInto;

// The list follows each key typed, with no 搜索 pressed; an emptied box, or Escape, shows the
// category chosen again, counted as before the search.
TEST(CatalogueWindow, TheListFollowsEachKeyAndAnEmptyBoxShowsTheCategoryAgain) {
    CatalogueWindow w;
    w.activate();
    QLineEdit* box = w.ui().编辑框2;
    box->setFocus();
    const QStringList allFoods = w.slotNames();
    const QString allCount = w.countCaption();

    QStringList counts;
    for (const char* key : {"j", "i", "d", "a", "n"}) {
        QTest::keyClicks(box, QString::fromLatin1(key));
        counts << w.countCaption();
    }
    EXPECT_EQ(w.state().listing, CatalogueState::Listing::Search);
    EXPECT_EQ(w.slotNames().first(), QStringLiteral("鸡蛋"));
    // Each key narrowed the list: no two counts alike, and none the whole catalogue's.
    EXPECT_EQ(QSet<QString>(counts.begin(), counts.end()).size(), counts.size())
        << counts.join(u' ').toStdString();
    EXPECT_FALSE(counts.contains(allCount));

    for (int i = 0; i < 5; ++i) QTest::keyClick(box, Qt::Key_Backspace);
    EXPECT_EQ(box->text(), QString());
    EXPECT_EQ(w.slotNames(), allFoods);
    EXPECT_EQ(w.countCaption(), allCount);
    EXPECT_EQ(w.state().listing, CatalogueState::Listing::Catalogue);

    // Chinese as an input method hands it over, then Escape: the category chosen before.
    w.category(QStringLiteral("水果"));
    const QStringList fruit = w.slotNames();
    const QString fruitCount = w.countCaption();
    commitTyped(box, QStringLiteral("香蕉"));
    EXPECT_EQ(w.slotNames().first(), QStringLiteral("香蕉"));
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_EQ(box->text(), QString());
    EXPECT_EQ(w.slotNames(), fruit);
    EXPECT_EQ(w.countCaption(), fruitCount);
    // 搜索 and Enter still search what the box holds.
    box->setText(QStringLiteral("jd"));
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(w.slotNames().first(), QStringLiteral("鸡蛋"));

    // A category chosen on the exercise tab stays stored, but a box emptied on a food tab
    // lists what that tab listed, all foods, not the foods of an exercise category (none).
    w.tab(5);
    w.category(QStringLiteral("步行"));
    w.tab(1);
    ASSERT_EQ(w.slotNames(), allFoods);
    box->setFocus();
    QTest::keyClicks(box, QStringLiteral("j"));
    QTest::keyClick(box, Qt::Key_Backspace);
    EXPECT_EQ(w.slotNames(), allFoods);
    EXPECT_EQ(w.countCaption(), allCount);
}

// A tab ends the search and empties the box with it: the box never shows a word over a list
// that is not that word's.
TEST(CatalogueWindow, ATabEndsTheSearchAndEmptiesTheBox) {
    CatalogueWindow w;
    w.activate();
    commitTyped(w.ui().编辑框2, QStringLiteral("鸡蛋"));
    ASSERT_EQ(w.slotNames().first(), QStringLiteral("鸡蛋"));
    w.tab(5);
    EXPECT_EQ(w.ui().编辑框2->text(), QString());
    EXPECT_EQ(w.slotNames().first(), QStringLiteral("散步(很慢,<3.2公里/小时)"));
    EXPECT_EQ(w.countCaption(), QStringLiteral("共有200条记录"));
    commitTyped(w.ui().编辑框2, QStringLiteral("跳绳"));
    w.tab(1);
    EXPECT_EQ(w.ui().编辑框2->text(), QString());
    EXPECT_EQ(w.countCaption(), QStringLiteral("共有2180条记录"));
}

// A search that finds nothing says so in the list, and says when the other catalogue has it.
TEST(CatalogueWindow, AnEmptyResultSaysSoAndWhatTheOtherTabHolds) {
    CatalogueWindow w;
    w.activate();
    QLabel* note = w.ui().搜索_提示标签;
    EXPECT_TRUE(note->isHidden());
    struct Case {
        int tab;
        const char* text;
        const char* said;  // empty: no note
    };
    const Case cases[] = {
        {1, "跑步", "没有找到“跑步”。“运动”里有6条。"},
        {5, "鸡蛋", "没有找到“鸡蛋”。食物（“早餐”“午餐”“晚餐”“点心”）里有"},
        {1, "xqxqxq", "没有找到“xqxqxq”。可以换个叫法，或输入拼音、拼音首字母。"},
        {1, "鸡蛋", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        w.tab(c.tab);
        commitTyped(w.ui().编辑框2, QString::fromUtf8(c.text));
        if (*c.said) {
            EXPECT_FALSE(note->isHidden());
            EXPECT_TRUE(note->text().startsWith(QString::fromUtf8(c.said)))
                << note->text().toStdString();
            EXPECT_EQ(w.countCaption(), QStringLiteral("共有0条记录"));
            EXPECT_EQ(w.slotNames(), padded({}));
        } else {
            EXPECT_TRUE(note->isHidden());
        }
    }
    // The note goes with the search.
    w.tab(1);
    commitTyped(w.ui().编辑框2, QStringLiteral("跑步"));
    ASSERT_FALSE(note->isHidden());
    QTest::keyClick(w.ui().编辑框2, Qt::Key_Escape);
    EXPECT_TRUE(note->isHidden());
}

// A result found by an other name shows it after the name; the name is still what is added.
TEST(CatalogueWindow, AResultFoundByAnOtherNameSaysWhichAndAddsTheFood) {
    CatalogueWindow w;
    w.activate();
    commitTyped(w.ui().编辑框2, QStringLiteral("土豆"));
    const QStringList names = w.slotNames();
    ASSERT_EQ(names.first(), QStringLiteral("土豆"));
    const int peanut = int(names.indexOf(QStringLiteral("带壳花生(生)")));
    ASSERT_GE(peanut, 0) << names.join(u' ').toStdString();
    auto* potato = qobject_cast<ElidingLabel*>(w.browser().itemSlot(1).energy);
    auto* shell = qobject_cast<ElidingLabel*>(w.browser().itemSlot(peanut + 1).energy);
    ASSERT_TRUE(potato && shell);
    EXPECT_EQ(potato->note(), QString());
    EXPECT_EQ(shell->note(), QStringLiteral("（别名：土豆）"));
    // Drawn whole, or when too long for the slot said whole by the hover tip.
    const QString whole = QStringLiteral("314 大卡（别名：土豆）");
    if (shell->shownText() != whole) {
        QHelpEvent hover(QEvent::ToolTip, QPoint(5, 5), shell->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(shell, &hover);
        ASSERT_NE(visibleTip(), nullptr);
        EXPECT_EQ(drawnText(visibleTip()), whole);
        hideToolTips();
    }

    QSignalSpy added(&w.browser(), &CatalogueBrowser::addToLedgerRequested);
    w.click(w.browser().itemSlot(peanut + 1).add);
    ASSERT_EQ(added.size(), 1);
    EXPECT_EQ(added.first().first().toString(), QStringLiteral("带壳花生(生)"));
    // By pinyin alike.
    commitTyped(w.ui().编辑框2, QString());
    w.ui().编辑框2->clear();
    commitTyped(w.ui().编辑框2, QStringLiteral("digua"));
    EXPECT_EQ(qobject_cast<ElidingLabel*>(w.browser().itemSlot(1).energy)->note(),
              QStringLiteral("（别名：地瓜）"));
}

// Two long names that begin alike are cut in their middle, so they still look apart, and
// each shows whole on hover.
TEST(CatalogueWindow, LongNamesThatBeginAlikeLookApart) {
    CatalogueWindow w;
    w.activate();
    commitTyped(w.ui().编辑框2, QStringLiteral("籼米(台中籼10号)"));
    ASSERT_EQ(w.slotNames().mid(0, 2),
              (QStringList{"籼米(台中籼10号)", "籼米(台中籼10号)(2024年采样)"}));
    auto* first = qobject_cast<ElidingLabel*>(w.browser().itemSlot(1).name);
    auto* second = qobject_cast<ElidingLabel*>(w.browser().itemSlot(2).name);
    ASSERT_TRUE(first && second);
    ASSERT_NE(second->shownText(), second->text());  // cut
    EXPECT_NE(first->shownText(), second->shownText());
    QHelpEvent hover(QEvent::ToolTip, QPoint(5, 5), second->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(second, &hover);
    ASSERT_NE(visibleTip(), nullptr);
    EXPECT_EQ(drawnText(visibleTip()), QStringLiteral("籼米(台中籼10号)(2024年采样)"));
    hideToolTips();
}

// What the logged-in user logged before ranks first among matches alike, the more often and
// the more lately the higher; a name equal to the text and the plain food before a product
// stay first. Another user, or nobody, sees the catalogue's own order.
TEST(CatalogueWindow, WhatTheUserLoggedBeforeRanksFirstAmongMatchesAlike) {
    test::WindowFixture f;
    f.addUser(test::UserRow(QStringLiteral("安娜")));
    f.addUser(test::UserRow(QStringLiteral("博")));
    for (int day = 1; day <= 3; ++day) {
        storeLedgerLine(f.db(), QStringLiteral("安娜"), QStringLiteral("2026年3月%1日").arg(day),
                        QStringLiteral("1"), QStringLiteral("富士苹果"), "100", "50");
    }
    storeLedgerLine(f.db(), QStringLiteral("安娜"), QStringLiteral("2026年3月4日"),
                    QStringLiteral("1"), QStringLiteral("苹果汁(100%)"), "100", "50");
    storeLedgerLine(f.db(), QStringLiteral("安娜"), QStringLiteral("2025年3月4日"),
                    QStringLiteral("1"), QStringLiteral("加拉苹果"), "100", "50");
    const auto shownFor = [&](const QString& text) {
        typeInto(f.ui().编辑框2, text);
        QStringList names;
        for (int n = 1; n <= ItemSlots::kCount; ++n)
            names << f.window().catalogue().itemSlot(n).name->text();
        return names;
    };
    const QStringList nobody = shownFor(QStringLiteral("苹果"));
    ASSERT_EQ(nobody.mid(0, 3), (QStringList{"苹果", "苹果(青皮)", "青龙苹果"}));
    f.logIn(QStringLiteral("安娜"));
    for (const char* typed : {"苹果", "pingguo"}) {
        SCOPED_TRACE(typed);
        const QStringList anna = shownFor(QString::fromUtf8(typed));
        // Logged three times lately, then once a year ago, then the rest; the juice, logged
        // too, stays after every plain apple.
        EXPECT_EQ(anna.mid(0, 4), (QStringList{"苹果", "苹果(青皮)", "富士苹果", "加拉苹果"}));
        EXPECT_FALSE(anna.contains(QStringLiteral("苹果汁(100%)")));
    }
    // A line saved since counts at the next search.
    for (int day = 1; day <= 9; ++day) {
        storeLedgerLine(f.db(), QStringLiteral("安娜"), QStringLiteral("2026年2月%1日").arg(day),
                        QStringLiteral("1"), QStringLiteral("青龙苹果"), "100", "50");
    }
    EXPECT_EQ(shownFor(QStringLiteral("苹果")).mid(0, 3),
              (QStringList{"苹果", "苹果(青皮)", "青龙苹果"}));
    f.logIn(QStringLiteral("博"));
    EXPECT_EQ(shownFor(QStringLiteral("苹果")), nobody);
}

}  // namespace
}  // namespace tarvelo
