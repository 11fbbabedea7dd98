#pragma once

#include <QObject>
#include <QPoint>
#include <QString>

#include "catalogue/CatalogueState.h"
#include "catalogue/ItemSlots.h"
#include "ui/PanelContext.h"

class QListWidget;
class QListWidgetItem;

namespace tarvelo {

class ImageButton;
class BalloonTip;

// The catalogue browser: class tabs, categories, listing into the item slots, search,
// paging and the details tip. The reads themselves are in CatalogueQueries.
class CatalogueBrowser : public QObject {
    Q_OBJECT

public:
    // Creates the item slots and lists all foods from the start.
    explicit CatalogueBrowser(const PanelContext& context);

    // Rebuilds 列表框1 with the food categories and lists all foods from pageOffset.
    void fillFoodCategories();
    // Adds the sub-categories of a food category to 列表框2 (the caller empties it).
    void fillSubCategories(const QString& category);

    // Fills the ten slots and the previous/next buttons. column and value may be the
    // stored filter itself: a value of "全部" clears both.
    void fillItemSlots(CatalogueState::FilterColumn& column, QString& value);
    // Writes the count label; the same arguments and the same "全部" rule.
    void showRecordCount(CatalogueState::FilterColumn& column, QString& value);
    // Highlights the class tab with this caption and makes it the current meal class.
    void highlightTab(const QString& caption);

    // The tip of slot n's item beside the pointer at globalPos.
    void showItemTip(int n, const QPoint& globalPos);
    const QString& lastTipText() const { return lastTip_; }

    const CatalogueState& state() const { return state_; }
    ItemSlots& itemSlots() { return *slots_; }
    const ItemSlot& itemSlot(int n) const { return slots_->at(n); }

    // The list button of slot n: puts the slot's food on the personal list, or takes it off
    // while that list is shown, then shows the list.
    void toggleMyFood(int n);

public slots:
    // The catalogue starts on the breakfast tab, as if the user had pressed it.
    void pressBreakfastTab();

signals:
    // A slot's add button was pressed: its item, the highlighted meal class and whether the
    // exercise catalogue is listed.
    void addToLedgerRequested(const QString& itemName, const QString& mealClass, bool exercise);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void pressFoodTab(ImageButton* tab);
    void pressExerciseTab();
    void chooseCategory(QListWidgetItem* item);
    void chooseSubCategory(QListWidgetItem* item);
    // Lists and counts with no column and the given value (empty: the whole catalogue of
    // the mode, or the search results).
    void listAndCount(const QString& value);
    // Counts, stores and lists a category or sub-category choice.
    void applyFilter(CatalogueState::FilterColumn column, const QString& value);
    void showMyFoodList();
    void search();
    void turnPage(int step);
    void jumpToPage();
    void listForPaging();
    // pageOffset back to 0 and the page box to the first page's number.
    void startAtFirstPage();
    void hideCustomFoodPanel();
    // A key press on a category list, handed on to the list: when it moves the current
    // item, that item is chosen, as a click would choose it.
    bool chooseByKey(QListWidget* list, QEvent* keyPress);

    PanelContext context_;
    CatalogueState state_;
    ItemSlots* slots_ = nullptr;  // owned as a QObject child
    BalloonTip* tip_ = nullptr;   // owned by the window
    QString lastTip_;
    bool passingKeyOn_ = false;
};

}  // namespace tarvelo
