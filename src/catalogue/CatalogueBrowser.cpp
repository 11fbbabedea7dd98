#include "catalogue/CatalogueBrowser.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>

#include "app/MainWindow.h"
#include "catalogue/CatalogueQueries.h"
#include "catalogue/CustomFood.h"
#include "ui/BalloonTip.h"
#include "ui/Controls.h"
#include "ui/ImageButton.h"
#include "ui/Services.h"
#include "ui_MainWindow.h"

namespace tarvelo {

namespace {
const QString kTabOn = QStringLiteral(":/art/tab_on.svg");
const QString kTabOff = QStringLiteral(":/art/tab_off.svg");
constexpr int kFirstTabTag = 21;  // 超级按钮1..5 carry the tags 21..25
constexpr int kLastTabTag = 25;
const QString kFirstPage = QStringLiteral("1");  // the page box's text on the first page

// What a screen reader says for a slot's buttons: what the button does, and to which item.
QString spokenFor(const QString& action, const QString& item) {
    return item.isEmpty() ? action : action + u' ' + item;
}
}  // namespace

CatalogueBrowser::CatalogueBrowser(MainWindow& window) : QObject(&window), window_(window) {
    Ui::MainWindow& ui = window_.form();
    for (ImageButton* tab : {ui.超级按钮1, ui.超级按钮2, ui.超级按钮3, ui.超级按钮4}) {
        connect(tab, &QAbstractButton::clicked, this, [this, tab] { pressFoodTab(tab); });
    }
    connect(ui.超级按钮5, &QAbstractButton::clicked, this, &CatalogueBrowser::pressExerciseTab);
    connect(ui.超级按钮6, &QAbstractButton::clicked, this, &CatalogueBrowser::showMyFoodList);
    connect(ui.超级按钮7, &QAbstractButton::clicked, this, &CatalogueBrowser::search);
    connect(ui.按钮2, &QAbstractButton::clicked, this, [this] { turnPage(-1); });
    connect(ui.按钮3, &QAbstractButton::clicked, this, [this] { turnPage(+1); });
    connect(ui.按钮4, &QAbstractButton::clicked, this, &CatalogueBrowser::jumpToPage);
    // Enter in a box does what the button beside it does.
    connect(ui.编辑框2, &QLineEdit::returnPressed, this, &CatalogueBrowser::search);
    connect(ui.编辑框1, &QLineEdit::returnPressed, this, &CatalogueBrowser::jumpToPage);

    // A choice is a click, Enter on the current item, or a key that moves the current item
    // (chooseByKey); rebuilding a list makes none.
    connect(ui.列表框1, &QListWidget::itemClicked, this, &CatalogueBrowser::chooseCategory);
    connect(ui.列表框1, &QListWidget::itemActivated, this, &CatalogueBrowser::chooseCategory);
    connect(ui.列表框2, &QListWidget::itemClicked, this, &CatalogueBrowser::chooseSubCategory);
    connect(ui.列表框2, &QListWidget::itemActivated, this, &CatalogueBrowser::chooseSubCategory);
    ui.列表框1->installEventFilter(this);
    ui.列表框2->installEventFilter(this);

    tip_ = new BalloonTip(&window_);
    connect(&window_, &MainWindow::slotNameClicked, this, &CatalogueBrowser::showItemTip);
    connect(&window_, &MainWindow::slotAddPressed, this, [this](int n) {
        const AppState& state = window_.state();
        emit addToLedgerRequested(window_.itemSlot(n).name->text(), state.currentMealClass,
                                  state.exerciseMode == 1);
    });
    connect(&window_, &MainWindow::slotListPressed, this, &CatalogueBrowser::toggleMyFood);
    // The catalogue starts on the breakfast tab, as if the user had pressed it.
    connect(&window_, &MainWindow::firstActivated, this,
            [this] { pressFoodTab(window_.form().超级按钮1); });
}

// ---------------------------------------------------------------- categories

void CatalogueBrowser::fillFoodCategories() {
    QListWidget* list = window_.form().列表框1;
    const QStringList categories = foodCategories(window_.database());
    list->clear();
    list->addItem(kAllItems);
    list->addItems(categories);

    // Callers have switched search and exercise mode off: all foods from pageOffset.
    listAndCount({});
}

void CatalogueBrowser::fillSubCategories(const QString& category) {
    window_.form().列表框2->addItems(foodSubCategories(window_.database(), category));
}

void CatalogueBrowser::pressExerciseTab() {
    AppState& state = window_.state();
    Ui::MainWindow& ui = window_.form();
    state.myFoodListMode = 0;
    hideCustomFoodPanel();
    state.searchMode = 0;
    ui.列表框1->clear();
    state.exerciseMode = 1;
    startAtFirstPage();

    ui.列表框1->addItem(kAllItems);
    ui.列表框1->addItems(exerciseCategories(window_.database()));

    listAndCount({});
    highlightTab(ui.超级按钮5->text());
}

bool CatalogueBrowser::eventFilter(QObject* watched, QEvent* event) {
    // Only the two category lists are watched. The window is not touched for other events:
    // the lists get some while the window is being destroyed.
    auto* list = qobject_cast<QListWidget*>(watched);
    if (event->type() == QEvent::KeyPress && !passingKeyOn_ && list) {
        return chooseByKey(list, event);
    }
    return QObject::eventFilter(watched, event);
}

bool CatalogueBrowser::chooseByKey(QListWidget* list, QEvent* keyPress) {
    // The list moves first, so that the choice is the item it moved to. Only a move by a key
    // counts: the current item also changes when a list is rebuilt, when it takes the focus
    // and under a click, and none of those is a choice of its own.
    QListWidgetItem* before = list->currentItem();
    passingKeyOn_ = true;
    QCoreApplication::sendEvent(list, keyPress);
    passingKeyOn_ = false;
    keyPress->accept();  // it has been delivered, to the list or its parents
    QListWidgetItem* after = list->currentItem();
    if (after && after != before) {
        if (list == window_.form().列表框1) {
            chooseCategory(after);
        } else {
            chooseSubCategory(after);
        }
    }
    return true;
}

void CatalogueBrowser::chooseCategory(QListWidgetItem* item) {
    if (!item) return;
    AppState& state = window_.state();
    const QString text = item->text();
    state.myFoodListMode = 0;
    window_.form().列表框2->clear();
    startAtFirstPage();

    // Looked up in both modes: under the exercise catalogue it normally finds nothing.
    fillSubCategories(text);
    applyFilter(kMainCategory, text);
}

void CatalogueBrowser::chooseSubCategory(QListWidgetItem* item) {
    if (!item) return;
    AppState& state = window_.state();
    const QString text = item->text();
    state.myFoodListMode = 0;
    startAtFirstPage();
    applyFilter(kSubCategory, text);
}

void CatalogueBrowser::listAndCount(const QString& value) {
    // Fresh texts for each call: the "全部" rule may empty them, and nothing stored changes.
    QString column;
    QString listValue = value;
    fillItemSlots(column, listValue);
    QString countColumn;
    QString countValue = value;
    showRecordCount(countColumn, countValue);
}

void CatalogueBrowser::applyFilter(const QString& column, const QString& value) {
    AppState& state = window_.state();
    QString countColumn = column;  // fresh copies: the count must not change the filter
    QString countValue = value;
    showRecordCount(countColumn, countValue);
    state.filterColumn = column;
    state.filterValue = value;
    // The stored filter itself: "全部" empties it, so paging goes through all rows.
    fillItemSlots(state.filterColumn, state.filterValue);
}

// ---------------------------------------------------------------- listing

void CatalogueBrowser::fillItemSlots(QString& column, QString& value) {
    AppState& state = window_.state();
    Ui::MainWindow& ui = window_.form();
    state.listShowsCatalogue = 1;
    hideCustomFoodPanel();
    tip_->hide();  // it would tell of an item no longer shown

    // The search text is read afresh: what the box holds now, not what was searched for.
    const ListingSource source =
        chooseListing(state.searchMode, state.exerciseMode, column, value, ui.编辑框2->text());
    if (source.kind == ListingSource::Kind::MyFoodList) state.listShowsCatalogue = 0;

    const CataloguePage page = listPage(window_.database(), source, state.pageOffset);
    ui.按钮2->setEnabled(page.previousEnabled);
    // The list button takes an item off the personal list while that list is shown.
    const QString listAction = state.listShowsCatalogue == 1 ? QStringLiteral("加入我的食物库")
                                                             : QStringLiteral("移出我的食物库");
    for (int n = 1; n <= MainWindow::kSlotCount; ++n) {
        const ItemSlot& slot = window_.itemSlot(n);
        if (n <= page.items.size()) {
            const SlotItem& item = page.items.at(n - 1);
            slot.name->setText(item.name);
            slot.energy->setText(energyCaption(item.energy));
        } else {
            slot.name->clear();
            slot.energy->clear();
        }
        slot.add->setAccessibleName(spokenFor(QStringLiteral("添加"), slot.name->text()));
        slot.list->setAccessibleName(spokenFor(listAction, slot.name->text()));
    }
    ui.按钮3->setEnabled(page.nextEnabled);
}

void CatalogueBrowser::showRecordCount(QString& column, QString& value) {
    const AppState& state = window_.state();
    Ui::MainWindow& ui = window_.form();
    const ListingSource source =
        chooseListing(state.searchMode, state.exerciseMode, column, value, ui.编辑框2->text());
    ui.标签2->setText(recordCountCaption(countRecords(window_.database(), source)));
}

void CatalogueBrowser::highlightTab(const QString& caption) {
    for (int tag = kFirstTabTag; tag <= kLastTabTag; ++tag) {
        auto* tab = findByTag<ImageButton>(&window_, tag);
        if (!tab) continue;
        if (tab->text() == caption) {
            tab->setFirstPicture(kTabOn);
            tab->setSecondPicture(kTabOn);
            window_.state().currentMealClass = tab->text();
        } else {
            tab->setFirstPicture(kTabOff);
            tab->setSecondPicture(kTabOn);
        }
    }
}

void CatalogueBrowser::hideCustomFoodPanel() {
    window_.form().分组框2->hide();
}

// ---------------------------------------------------------------- tabs, list, search

void CatalogueBrowser::pressFoodTab(ImageButton* tab) {
    AppState& state = window_.state();
    state.myFoodListMode = 0;
    state.exerciseMode = 0;
    state.searchMode = 0;
    hideCustomFoodPanel();
    // The stored filter stays: paging afterwards follows the last category.
    startAtFirstPage();
    fillFoodCategories();
    highlightTab(tab->text());
}

void CatalogueBrowser::showMyFoodList() {
    window_.state().myFoodListMode = 1;
    listAndCount(kMyFoodList);
}

void CatalogueBrowser::toggleMyFood(int n) {
    AppState& state = window_.state();
    DatabaseConnection& db = window_.database();
    state.myFoodListMode = 1;
    // Always a food: an exercise's name finds none, so nothing is added.
    const QString name = window_.itemSlot(n).name->text();
    if (state.listShowsCatalogue == 1) {
        if (addToMyFoodList(db, name) == MyFoodOutcome::Failed) {
            showMessage(&window_, QStringLiteral("添加失败"));
        }
    } else if (removeFromMyFoodList(db, name) != MyFoodOutcome::Done) {
        showMessage(&window_, QStringLiteral("删除失败"));
    }
    QString column;
    QString value = kMyFoodList;
    fillItemSlots(column, value);
}

void CatalogueBrowser::search() {
    window_.state().searchMode = 1;
    startAtFirstPage();
    listAndCount({});
}

// ---------------------------------------------------------------- paging

void CatalogueBrowser::turnPage(int step) {
    AppState& state = window_.state();
    QLineEdit* pageBox = window_.form().编辑框1;
    state.pageOffset = steppedOffset(state.pageOffset, step);
    pageBox->setText(steppedPageText(pageBox->text(), step));
    listForPaging();
}

void CatalogueBrowser::jumpToPage() {
    window_.state().pageOffset = jumpOffset(window_.form().编辑框1->text());
    listForPaging();
}

void CatalogueBrowser::startAtFirstPage() {
    window_.state().pageOffset = 0;
    window_.form().编辑框1->setText(kFirstPage);
}

void CatalogueBrowser::listForPaging() {
    AppState& state = window_.state();
    if (state.myFoodListMode == 1) {
        QString column;
        QString value = kMyFoodList;
        fillItemSlots(column, value);
    } else {
        fillItemSlots(state.filterColumn, state.filterValue);
    }
}

// ---------------------------------------------------------------- details tip

void CatalogueBrowser::showItemTip(int n, const QPoint& globalPos) {
    if (n < 1 || n > MainWindow::kSlotCount) return;
    QLabel* label = window_.itemSlot(n).name;
    lastTip_ = itemTipText(window_.database(), window_.state().exerciseMode, label->text());
    tip_->popUp(globalPos, lastTip_, label);
}

}  // namespace tarvelo
