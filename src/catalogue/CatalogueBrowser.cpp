#include "catalogue/CatalogueBrowser.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include "catalogue/CustomFood.h"
#include "data/Database.h"
#include "data/WriteFailure.h"
#include "ui/BalloonTip.h"
#include "ui/Colours.h"
#include "ui/Fonts.h"
#include "ui/ImageButton.h"
#include "ui/Messages.h"

namespace tarvelo {

namespace {
const QString kTabOn = QStringLiteral(":/art/tab_on.svg");
const QString kTabOff = QStringLiteral(":/art/tab_off.svg");
constexpr int kBreakfast = 1;                    // 早餐 in mealClasses()
const QString kFirstPage = QStringLiteral("1");  // the page box's text on the first page

// What a screen reader says for a slot's buttons: what the button does, and to which item.
QString spokenFor(const QString& action, const QString& item) {
    return item.isEmpty() ? action : action + u' ' + item;
}
}  // namespace

CatalogueBrowser::CatalogueBrowser(const PanelContext& context, const CatalogueWidgets& widgets)
    : QObject(context.window), context_(context), ui_(widgets) {
    setFormFont({ui_.categories}, formFace("SimSun", 16));
    setFormFont({ui_.subCategories}, formFace("SimSun", 14));
    for (const ClassTab& tab : ui_.classTabs) tab.button->setStateColours(windowColour());
    for (ImageButton* b : {ui_.myFoodList, ui_.searchButton}) b->setStateColours(windowColour());

    slots_ = new ItemSlots(ui_.slotTemplates, this);
    for (const ClassTab& tab : ui_.classTabs) {
        connect(tab.button, &QAbstractButton::clicked, this, [this, tab] { pressTab(tab); });
    }
    connect(ui_.myFoodList, &QAbstractButton::clicked, this, &CatalogueBrowser::showMyFoodList);
    connect(ui_.searchButton, &QAbstractButton::clicked, this, &CatalogueBrowser::search);
    connect(ui_.previousPage, &QAbstractButton::clicked, this, [this] { turnPage(-1); });
    connect(ui_.nextPage, &QAbstractButton::clicked, this, [this] { turnPage(+1); });
    connect(ui_.jump, &QAbstractButton::clicked, this, &CatalogueBrowser::jumpToPage);
    // Enter in a box does what the button beside it does.
    connect(ui_.searchBox, &QLineEdit::returnPressed, this, &CatalogueBrowser::search);
    connect(ui_.pageBox, &QLineEdit::returnPressed, this, &CatalogueBrowser::jumpToPage);

    // A choice is a click, Enter on the current item, or a key that moves the current item
    // (chooseByKey); rebuilding a list makes none.
    QListWidget* categories = ui_.categories;
    QListWidget* subCategories = ui_.subCategories;
    connect(categories, &QListWidget::itemClicked, this, &CatalogueBrowser::chooseCategory);
    connect(categories, &QListWidget::itemActivated, this, &CatalogueBrowser::chooseCategory);
    connect(subCategories, &QListWidget::itemClicked, this, &CatalogueBrowser::chooseSubCategory);
    connect(subCategories, &QListWidget::itemActivated, this, &CatalogueBrowser::chooseSubCategory);
    categories->installEventFilter(this);
    subCategories->installEventFilter(this);

    tip_ = new BalloonTip(context_.window);
    connect(slots_, &ItemSlots::nameClicked, this, &CatalogueBrowser::showItemTip);
    connect(slots_, &ItemSlots::addPressed, this, [this](int n) {
        emit addToLedgerRequested(itemSlot(n).name->text(), mealClassName(state_.mealClass),
                                  exercisesChosen());
    });
    connect(slots_, &ItemSlots::listPressed, this, &CatalogueBrowser::toggleMyFood);

    // The first window shows the first page; the count under it, a walk over the whole
    // catalogue that grows with it, comes a moment later with the breakfast tab pressed once
    // the window is up (pressBreakfastTab).
    fillCategoryList();
    auto column = CatalogueState::FilterColumn::None;
    QString value;
    fillItemSlots(column, value);
}

void CatalogueBrowser::pressBreakfastTab() {
    for (const ClassTab& tab : ui_.classTabs) {
        if (tab.mealClass == kBreakfast) {
            pressTab(tab);
            return;
        }
    }
}

void CatalogueBrowser::readNamesSoon() {
    // A few thousand names at a time, each after the events waiting, so that neither the
    // window's first drawing nor the user's first clicks wait for a large catalogue.
    constexpr qint64 kNamesAtATime = 2000;
    QTimer::singleShot(0, this, [this] {
        if (!readCatalogueNames(context_.db, searchMemo_, kNamesAtATime)) readNamesSoon();
    });
}

// ---------------------------------------------------------------- categories

void CatalogueBrowser::fillFoodCategories() {
    fillCategoryList();
    // Callers have chosen the food catalogue and ended a search: all foods from pageOffset.
    listAndCount();
}

void CatalogueBrowser::fillCategoryList() {
    QListWidget* list = ui_.categories;
    const QStringList categories = foodCategories(context_.db);
    list->clear();
    list->addItem(kAllItems);
    list->addItems(categories);
}

void CatalogueBrowser::fillSubCategories(const QString& category) {
    ui_.subCategories->addItems(foodSubCategories(context_.db, category));
}

void CatalogueBrowser::pressExerciseTab() {
    state_.catalogue = CatalogueState::Catalogue::Exercises;
    state_.listing = CatalogueState::Listing::Catalogue;
    emit listingStarted();
    ui_.categories->clear();
    ui_.subCategories->clear();  // the foods' subcategories say nothing of exercises
    startAtFirstPage();

    ui_.categories->addItem(kAllItems);
    ui_.categories->addItems(exerciseCategories(context_.db));

    listAndCount();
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
        if (list == ui_.categories) {
            chooseCategory(after);
        } else {
            chooseSubCategory(after);
        }
    }
    return true;
}

void CatalogueBrowser::chooseCategory(QListWidgetItem* item) {
    if (!item) return;
    const QString text = item->text();
    leaveMyFoodList();
    ui_.subCategories->clear();
    startAtFirstPage();

    // Exercises have no subcategories; the foods' are not theirs to show.
    if (!exercisesChosen()) fillSubCategories(text);
    applyFilter(CatalogueState::FilterColumn::MainCategory, text);
}

void CatalogueBrowser::chooseSubCategory(QListWidgetItem* item) {
    if (!item) return;
    const QString text = item->text();
    leaveMyFoodList();
    startAtFirstPage();
    applyFilter(CatalogueState::FilterColumn::SubCategory, text);
}

void CatalogueBrowser::leaveMyFoodList() {
    // A search goes on: only a class tab ends it.
    if (state_.listing == CatalogueState::Listing::MyFoods) {
        state_.listing = CatalogueState::Listing::Catalogue;
    }
}

void CatalogueBrowser::listAndCount() {
    // A filter of its own, so that the stored one stays as it is.
    auto column = CatalogueState::FilterColumn::None;
    QString value;
    fillItemSlots(column, value);
    showRecordCount(column, value);
}

void CatalogueBrowser::applyFilter(CatalogueState::FilterColumn column, const QString& value) {
    auto countColumn = column;  // fresh copies: the count must not change the filter
    QString countValue = value;
    showRecordCount(countColumn, countValue);
    state_.filterColumn = column;
    state_.filterValue = value;
    // The stored filter itself: "全部" clears it, so paging goes through all rows.
    fillItemSlots(state_.filterColumn, state_.filterValue);
}

// ---------------------------------------------------------------- listing

void CatalogueBrowser::fillItemSlots(CatalogueState::FilterColumn& column, QString& value) {
    emit listingStarted();
    tip_->hide();  // it would tell of an item no longer shown

    // The search text is read afresh: what the box holds now, not what was searched for.
    const ListingSource source =
        chooseListing(state_.catalogue, state_.listing, column, value, ui_.searchBox->text());

    const CataloguePage page = listPage(context_.db, source, state_.pageOffset, &searchMemo_);
    ui_.previousPage->setEnabled(page.previousEnabled);
    // The list button takes an item off the personal list while that list is shown.
    const QString listAction = state_.listing == CatalogueState::Listing::MyFoods
                                   ? QStringLiteral("移出我的食物库")
                                   : QStringLiteral("加入我的食物库");
    for (int n = 1; n <= ItemSlots::kCount; ++n) {
        const ItemSlot& slot = itemSlot(n);
        if (n <= page.items.size()) {
            const SlotItem& item = page.items.at(n - 1);
            slot.name->setText(item.name);
            slot.energy->setText(energyCaption(item, source));
        } else {
            slot.name->clear();
            slot.energy->clear();
        }
        // A slot without an item has nothing to add or to put on the list.
        const bool filled = n <= page.items.size();
        slot.add->setVisible(filled);
        slot.list->setVisible(filled);
        slot.add->setAccessibleName(spokenFor(QStringLiteral("添加"), slot.name->text()));
        slot.list->setAccessibleName(spokenFor(listAction, slot.name->text()));
    }
    ui_.nextPage->setEnabled(page.nextEnabled);
}

void CatalogueBrowser::showRecordCount(CatalogueState::FilterColumn& column, QString& value) {
    const ListingSource source =
        chooseListing(state_.catalogue, state_.listing, column, value, ui_.searchBox->text());
    ui_.recordCount->setText(recordCountCaption(countRecords(context_.db, source, &searchMemo_)));
}

void CatalogueBrowser::highlightTab(int mealClass) {
    for (const ClassTab& tab : ui_.classTabs) {
        const bool on = tab.mealClass == mealClass;
        tab.button->setFirstPicture(on ? kTabOn : kTabOff);
        tab.button->setSecondPicture(kTabOn);
        if (on) state_.mealClass = mealClass;
    }
}

// ---------------------------------------------------------------- tabs, list, search

void CatalogueBrowser::pressTab(const ClassTab& tab) {
    if (mealClassKind(tab.mealClass) == MealKind::Exercise) {
        pressExerciseTab();
    } else {
        pressFoodTab();
    }
    highlightTab(tab.mealClass);
}

void CatalogueBrowser::pressFoodTab() {
    state_.catalogue = CatalogueState::Catalogue::Foods;
    state_.listing = CatalogueState::Listing::Catalogue;
    emit listingStarted();
    // The stored filter stays: paging afterwards follows the last category.
    startAtFirstPage();
    fillFoodCategories();
}

bool CatalogueBrowser::exercisesChosen() const {
    return state_.catalogue == CatalogueState::Catalogue::Exercises;
}

void CatalogueBrowser::showMyFoodList() {
    // A search goes on over the personal list: only a class tab ends it.
    if (state_.listing != CatalogueState::Listing::Search) {
        state_.listing = CatalogueState::Listing::MyFoods;
    }
    // The page the slots were on belongs to another listing: the list may have no such page.
    startAtFirstPage();
    listAndCount();
}

void CatalogueBrowser::toggleMyFood(int n) {
    DatabaseConnection& db = context_.db;
    // Always a food: an exercise's name finds none, so nothing is added.
    const QString name = itemSlot(n).name->text();
    // What the slots show decides: while they show the personal list, the item comes off it.
    if (state_.listing != CatalogueState::Listing::MyFoods) {
        if (addToMyFoodList(db, name) == MyFoodOutcome::Failed) {
            showMessage(context_.window,
                        failedBecause(QStringLiteral("添加失败"), db.writeProblem()));
        }
    } else if (removeFromMyFoodList(db, name) != MyFoodOutcome::Done) {
        showMessage(context_.window, failedBecause(QStringLiteral("删除失败"), db.writeProblem()));
    }
    // The list shows from its first page and is counted afresh: it is another listing than
    // the one pressed in, or the same one with an entry more or less.
    showMyFoodList();
}

void CatalogueBrowser::search() {
    state_.listing = CatalogueState::Listing::Search;
    startAtFirstPage();
    listAndCount();
}

// ---------------------------------------------------------------- paging

void CatalogueBrowser::turnPage(int step) {
    QLineEdit* pageBox = ui_.pageBox;
    state_.pageOffset = steppedOffset(state_.pageOffset, step);
    pageBox->setText(steppedPageText(pageBox->text(), step));
    listForPaging();
}

void CatalogueBrowser::jumpToPage() {
    state_.pageOffset = jumpOffset(ui_.pageBox->text());
    listForPaging();
}

void CatalogueBrowser::startAtFirstPage() {
    state_.pageOffset = 0;
    ui_.pageBox->setText(kFirstPage);
}

void CatalogueBrowser::listForPaging() {
    // The personal list and a search leave the stored filter as it is.
    fillItemSlots(state_.filterColumn, state_.filterValue);
}

// ---------------------------------------------------------------- details tip

void CatalogueBrowser::showItemTip(int n, const QPoint& globalPos) {
    if (n < 1 || n > ItemSlots::kCount) return;
    QLabel* label = itemSlot(n).name;
    tip_->popUp(globalPos, itemTipText(context_.db, exercisesChosen(), label->text()), label);
}

}  // namespace tarvelo
