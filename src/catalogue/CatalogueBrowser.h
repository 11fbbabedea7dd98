#pragma once

#include <QObject>
#include <QPoint>
#include <QString>
#include <array>

#include "catalogue/CatalogueQueries.h"
#include "catalogue/CatalogueState.h"
#include "catalogue/ItemSlots.h"
#include "day/MealClasses.h"
#include "ui/PanelContext.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace tarvelo {

class ImageButton;
class BalloonTip;

// A class tab and the meal class it stands for, whatever its caption says.
struct ClassTab {
    ImageButton* button = nullptr;
    int mealClass = 0;  // a code of mealClasses(); the exercise class's tab lists exercises
};

// The catalogue's own controls.
struct CatalogueWidgets {
    // 超级按钮1 … 5, the tabs of 早餐, 午餐, 晚餐, 点心 and 运动
    std::array<ClassTab, kMealClassCount> classTabs{};
    ImageButton* myFoodList = nullptr;     // 超级按钮6
    ImageButton* searchButton = nullptr;   // 超级按钮7
    QLineEdit* searchBox = nullptr;        // 编辑框2
    QListWidget* categories = nullptr;     // 列表框1
    QListWidget* subCategories = nullptr;  // 列表框2
    QPushButton* previousPage = nullptr;   // 按钮2
    QPushButton* nextPage = nullptr;       // 按钮3
    QPushButton* jump = nullptr;           // 按钮4
    QLineEdit* pageBox = nullptr;          // 编辑框1
    QLabel* recordCount = nullptr;         // 标签2
    QLabel* searchNote = nullptr;          // 搜索_提示标签: why a search lists nothing
    ItemSlot slotTemplates;                // the hidden templates of the item slots
};

// The catalogue browser: class tabs, categories, listing into the item slots, search,
// paging and the details tip. The reads themselves are in CatalogueQueries.
class CatalogueBrowser : public QObject {
    Q_OBJECT

public:
    // Creates the item slots and lists all foods from the start; their count follows with
    // pressBreakfastTab.
    CatalogueBrowser(const PanelContext& context, const CatalogueWidgets& widgets);

    // Rebuilds 列表框1 with the food categories and lists all foods from pageOffset.
    void fillFoodCategories();
    // Rebuilds 列表框1 alone.
    void fillCategoryList();
    // Adds the sub-categories of a food category to 列表框2 (the caller empties it).
    void fillSubCategories(const QString& category);

    // Fills the ten slots and the previous/next buttons. column and value may be the
    // stored filter itself: a value of "全部" clears both.
    void fillItemSlots(CatalogueState::FilterColumn& column, QString& value);
    // Writes the count label; the same arguments and the same "全部" rule.
    void showRecordCount(CatalogueState::FilterColumn& column, QString& value);
    // Highlights the class tab that stands for this meal class (a code of mealClasses())
    // and makes it the current meal class; with no such tab, no tab is highlighted and the
    // current meal class stays.
    void highlightTab(int mealClass);

    // The tip of slot n's item beside the pointer at globalPos.
    void showItemTip(int n, const QPoint& globalPos);

    const CatalogueState& state() const { return state_; }
    const ItemSlot& itemSlot(int n) const { return slots_->at(n); }

    // The list button of slot n: puts the slot's food on the personal list, or takes it off
    // while that list is shown, then shows the list.
    void toggleMyFood(int n);

public slots:
    // The catalogue starts on the breakfast tab (早餐), as if the user had pressed it.
    void pressBreakfastTab();
    // Reads the catalogue names for the search a few at a time between events, from when
    // they are first needed (the search box takes the focus), so that neither the start nor
    // the first key waits for them. A search before they are all held reads the rest.
    void readNamesSoon();

signals:
    // The slots are about to list other items: what lies over them closes.
    void listingStarted();
    // A slot's add button was pressed: its item, the name of the highlighted meal class
    // (empty before a tab is pressed) and whether the exercise catalogue is chosen.
    void addToLedgerRequested(const QString& itemName, const QString& mealClass, bool exercise);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Lists the catalogue of the tab's meal class and highlights the tab.
    void pressTab(const ClassTab& tab);
    void pressFoodTab();
    void pressExerciseTab();
    void chooseCategory(QListWidgetItem* item);
    void chooseSubCategory(QListWidgetItem* item);
    // A category chosen lists the catalogue again in place of the personal list; a search
    // goes on.
    void leaveMyFoodList();
    bool exercisesChosen() const;
    // Lists and counts without a filter: the whole chosen catalogue, the personal list or
    // the search results, as the listing is.
    void listAndCount();
    // Counts, stores and lists a category or sub-category choice.
    void applyFilter(CatalogueState::FilterColumn column, const QString& value);
    // The personal list from its first page; a search goes on instead.
    void showMyFoodList();
    void search();
    // The box changed: its text is searched at once, an empty box lists the category again.
    void searchTyped(const QString& text);
    void endSearchInTheBox();
    // Says, when a search finds nothing, so and whether the other catalogue has it.
    void showSearchNote(const ListingSource& source, qint64 count);
    // What this user logged before, for the order of the matches.
    void readLoggedItemsOfUser();
    void turnPage(int step);
    void jumpToPage();
    void listForPaging();
    // pageOffset back to 0 and the page box to the first page's number.
    void startAtFirstPage();
    // A key press on a category list, handed on to the list: when it moves the current
    // item, that item is chosen, as a click would choose it.
    bool chooseByKey(QListWidget* list, QEvent* keyPress);

    PanelContext context_;
    CatalogueWidgets ui_;
    CatalogueState state_;
    SearchMemo searchMemo_;       // the names searched, and the last search's matches
    ItemSlots* slots_ = nullptr;  // owned as a QObject child
    BalloonTip* tip_ = nullptr;   // owned by the window
    bool passingKeyOn_ = false;
    bool readingNames_ = false;  // a reading of the names is waiting for its turn
};

}  // namespace tarvelo
