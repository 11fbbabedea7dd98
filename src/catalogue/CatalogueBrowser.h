#pragma once

#include <QObject>
#include <QString>

class QListWidgetItem;

namespace tarvelo {

class MainWindow;
class ImageButton;

// The catalogue browser: class tabs, categories, listing into the item slots, search,
// paging and the details tip. The reads themselves are in CatalogueQueries.
class CatalogueBrowser : public QObject {
    Q_OBJECT

public:
    explicit CatalogueBrowser(MainWindow& window);

    // Rebuilds 列表框1 with the food categories and lists all foods from pageOffset.
    void fillFoodCategories();
    // Adds the sub-categories of a food category to 列表框2 (the caller empties it).
    void fillSubCategories(const QString& category);

    // Fills the ten slots and the previous/next buttons. column and value may be the
    // stored filter itself: a value of "全部" empties both.
    void fillItemSlots(QString& column, QString& value);
    // Writes the count label; the same arguments and the same "全部" rule.
    void showRecordCount(QString& column, QString& value);
    // Highlights the class tab with this caption and makes it the current meal class.
    void highlightTab(const QString& caption);

    // The tip of slot n's item at the mouse pointer.
    void showItemTip(int n);
    const QString& lastTipText() const { return lastTip_; }

private:
    void pressFoodTab(ImageButton* tab);
    void pressExerciseTab();
    void chooseCategory(QListWidgetItem* item);
    void chooseSubCategory(QListWidgetItem* item);
    // Lists and counts with no column and the given value (empty: the whole catalogue of
    // the mode, or the search results).
    void listAndCount(const QString& value);
    // Counts, stores and lists a category or sub-category choice.
    void applyFilter(const QString& column, const QString& value);
    void showMyFoodList();
    void search();
    void turnPage(int step);
    void jumpToPage();
    void listForPaging();
    void hideCustomFoodPanel();

    MainWindow& window_;
    QString lastTip_;
};

}  // namespace tarvelo
