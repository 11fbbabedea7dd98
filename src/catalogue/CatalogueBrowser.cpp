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
#include "data/Session.h"
#include "data/WriteFailure.h"
#include "ui/BalloonTip.h"
#include "ui/Colours.h"
#include "ui/ElidingLabel.h"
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
    // The list follows each key typed (an input method's word once it is chosen).
    connect(ui_.searchBox, &QLineEdit::textEdited, this, &CatalogueBrowser::searchTyped);
    ui_.searchBox->installEventFilter(this);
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
    // window's drawing nor the user's clicks wait for a large catalogue; one reading at a time.
    constexpr qint64 kNamesAtATime = 2000;
    if (readingNames_) return;
    readingNames_ = true;
    QTimer::singleShot(0, this, [this] {
        readingNames_ = false;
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
    endSearchInTheBox();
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
    // What the search needs is read when the box takes the focus, before the first key: the
    // names (a few at a time, while the hand goes to the keys) and what this user logged.
    if (event->type() == QEvent::FocusIn && watched == ui_.searchBox) {
        readNamesSoon();
        readLoggedItemsOfUser();
    }
    // Escape in the search box empties it, and the list shows the category again.
    if (event->type() == QEvent::KeyPress && watched == ui_.searchBox &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        if (ui_.searchBox->text().isEmpty()) return false;
        ui_.searchBox->clear();
        searchTyped(QString());
        return true;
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
        // Found by another name: the slot says which, after its energy (314 大卡（别名：土豆）),
        // so that the name keeps its room.
        auto* energy = qobject_cast<ElidingLabel*>(slot.energy);
        if (n <= page.items.size()) {
            const SlotItem& item = page.items.at(n - 1);
            slot.name->setText(item.name);
            slot.energy->setText(energyCaption(item, source));
            if (energy) {
                energy->setNote(item.foundAs.isEmpty()
                                    ? QString()
                                    : QStringLiteral("（别名：") + item.foundAs + u'）');
            }
        } else {
            slot.name->clear();
            slot.energy->clear();
            if (energy) energy->setNote(QString());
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
    const qint64 count = countRecords(context_.db, source, &searchMemo_);
    ui_.recordCount->setText(recordCountCaption(count));
    showSearchNote(source, count);
}

void CatalogueBrowser::showSearchNote(const ListingSource& source, qint64 count) {
    QLabel* note = ui_.searchNote;
    if (!note) return;
    const bool food = source.kind == ListingSource::Kind::FoodSearch;
    if (count > 0 || (!food && source.kind != ListingSource::Kind::ExerciseSearch)) {
        note->hide();
        return;
    }
    const ListingSource other{
        food ? ListingSource::Kind::ExerciseSearch : ListingSource::Kind::FoodSearch, source.text};
    const qint64 elsewhere = countMatches(context_.db, other, searchMemo_);
    QString text = QStringLiteral("没有找到“%1”。").arg(source.text);
    if (elsewhere > 0) {
        text += food ? QStringLiteral("“运动”里有%1条。").arg(elsewhere)
                     : QStringLiteral("食物（“早餐”“午餐”“晚餐”“点心”）里有%1条。").arg(elsewhere);
    } else {
        text += QStringLiteral("可以换个叫法，或输入拼音、拼音首字母。");
    }
    note->setText(text);
    note->show();
    note->raise();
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
    endSearchInTheBox();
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
    readLoggedItemsOfUser();
    state_.listing = CatalogueState::Listing::Search;
    startAtFirstPage();
    listAndCount();
}

void CatalogueBrowser::endSearchInTheBox() {
    // A tab ends the search: the box is emptied with it, so that it never shows a word over
    // a list that is not that word's.
    ui_.searchBox->clear();
}

void CatalogueBrowser::searchTyped(const QString& text) {
    if (!text.isEmpty()) {
        search();
        return;
    }
    // An empty box: the category chosen, from its first page, as before the search.
    if (state_.listing == CatalogueState::Listing::Search) {
        state_.listing = CatalogueState::Listing::Catalogue;
    }
    startAtFirstPage();
    // What the tab listed before the search: the category chosen in its list, or, where none
    // is chosen since the tab was pressed, the whole catalogue (the filter stored from another
    // tab's category would list nothing here).
    const bool chosen = !ui_.categories->selectedItems().isEmpty() ||
                        !ui_.subCategories->selectedItems().isEmpty();
    if (!chosen) {
        listAndCount();
        return;
    }
    auto column = state_.filterColumn;
    QString value = state_.filterValue;
    showRecordCount(column, value);
    listForPaging();
}

void CatalogueBrowser::readLoggedItemsOfUser() {
    const Session& session = context_.session;
    readLoggedItems(context_.db, searchMemo_, session.loggedIn() ? session.user() : QString(),
                    context_.currentDay());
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
    const QString text = itemTipText(context_.db, exercisesChosen(), label->text());
    tip_->popUp(globalPos, text, label);
    // A screen reader reads the tip as the name's description, once it is asked for.
    label->setAccessibleDescription(text);
}

}  // namespace tarvelo
