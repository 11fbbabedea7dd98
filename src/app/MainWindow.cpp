#include "app/MainWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QIcon>
#include <QImageReader>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMenu>
#include <QMouseEvent>
#include <QRadioButton>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>
#include <QUndoStack>
#include <QWindow>
#include <algorithm>
#include <functional>

#include "app/AboutWindow.h"
#include "app/CopyDialog.h"
#include "app/DataMenu.h"
#include "app/DatabaseFile.h"
#include "app/HelpWindow.h"
#include "app/MainWindowForm.h"
#include "catalogue/CatalogueBrowser.h"
#include "catalogue/CustomFoodPanel.h"
#include "catalogue/ItemSlots.h"
#include "charts/ChartPanel.h"
#include "data/Clock.h"
#include "day/MealClasses.h"
#include "diary/DaySummaryPanel.h"
#include "diary/DiaryPanel.h"
#include "ledger/LedgerPanel.h"
#include "nutrition/NutrientPanel.h"
#include "profile/Login.h"
#include "profile/ProfileData.h"
#include "profile/ProfilePanel.h"
#include "profile/UserFigures.h"
#include "ui/Accessibility.h"
#include "ui/Colours.h"
#include "ui/Controls.h"
#include "ui/DesktopLinks.h"
#include "ui/FirstShow.h"
#include "ui/FocusMark.h"
#include "ui/Fonts.h"
#include "ui/ImageButton.h"
#include "ui/InputIdle.h"
#include "ui/Messages.h"
#include "ui/PanelContext.h"
#include "ui/Shutdown.h"
#include "ui/UnsavedWork.h"
#include "ui/Views.h"

namespace tarvelo {

namespace {
const QColor kWindowColour = windowColour();
const QColor kFrameColour = frameColour();
}  // namespace

MainWindow::MainWindow(const Settings& settings, const QString& databasePath, QWidget* parent)
    : QWidget(parent), ui_(std::make_unique<Ui::MainWindow>()), settings_(settings) {
    // Before the form: set on a window full of styled controls, a window flag restyles
    // every one of them.
    setWindowFlag(Qt::FramelessWindowHint);
    // Before anything is read: the roles and names a screen reader is told.
    useProgramAccessibility();
    markAsFrame(this);
    ui_->Ui::MainWindowFrame::setupUi(this);
    // The banner's picture is drawn by a button that does nothing: not a control to a reader.
    hideFromReaders(ui_->超级按钮8);
    setFixedSize(980, 605);
    move(50, 50);
    // The program's picture, for this window and those opened over it: the application's
    // own (main sets it first, for messages shown before this window), not one of this
    // window's, which the system would draw a second time when the window is made.
    if (QGuiApplication::windowIcon().isNull()) QGuiApplication::setWindowIcon(programIcon());
    // The minimise and close labels lie over the title's right end: a long greeting ends in
    // "…" before them (hovering shows it whole).
    ui_->标题签->setContentsMargins(0, 0, ui_->标题签->width() - ui_->最小化钮->x() + 4, 0);

    applyFrameLook();
    file_ = std::make_unique<DatabaseFile>(settings_, this);
    file_->open(databasePath);
    connect(file_.get(), &DatabaseFile::replaced, this, &MainWindow::reloadFromFile);
    unsaved_ = std::make_unique<UnsavedWorkRegister>(this);
    figures_ = new UserFigures(file_->connection(), this);
    // A login during the check of the whole file holds the figures it computes until then.
    connect(file_.get(), &DatabaseFile::writesAllowed, figures_, &UserFigures::storeHeld);
    // The date box is the one current day; a typed date counts once it is complete (Enter
    // or leaving the box), not at every key.
    ui_->日期框1->setDate(clock::today());
    ui_->日期框1->setKeyboardTracking(false);
    // Its calendar's weeks start on Sunday, as the diary's month calendar does.
    ui_->日期框1->setFirstDayOfWeek(Qt::Sunday);

    views_ = new Views(this);
    createPanels();
    ledger_->loadLedger();
    session_.logOut();
    // A new user types their name first; once someone is logged in, what they look for.
    ui_->组合框1->setFocus();

    // The program may stay open past midnight: today moves on with the clock.
    knownToday_ = clock::today();
    idle_ = new InputIdleWatch(this);
    // The panels are made once the first frame is drawn (paintEvent), or before whatever the
    // user does first reaches its control, should that come sooner.
    connect(idle_, &InputIdleWatch::userActed, this, &MainWindow::makePanels,
            Qt::SingleShotConnection);
    auto* dayWatch = new QTimer(this);
    dayWatch->setObjectName(QStringLiteral("dayWatch"));
    dayWatch->setInterval(30'000);
    connect(dayWatch, &QTimer::timeout, this, &MainWindow::watchTheDay);
    dayWatch->start();

    ui_->标题签->installEventFilter(this);
    connect(ui_->最小化钮, &QPushButton::clicked, this, &QWidget::showMinimized);
    connect(ui_->关闭钮, &QPushButton::clicked, this, &MainWindow::closeAtOnce);
    connect(ui_->actionProfile, &QAction::triggered, this, &MainWindow::toggleProfilePanel);
    connect(ui_->actionDiary, &QAction::triggered, this, &MainWindow::openDiaryPanel);
    connect(ui_->actionCalculator, &QAction::triggered, this, &MainWindow::showCalculator);
    connect(ui_->actionHelp, &QAction::triggered, this, &MainWindow::openHelp);
    connect(ui_->actionForum, &QAction::triggered, this, &MainWindow::openForum);
    connect(ui_->actionWebsite, &QAction::triggered, this, &MainWindow::openWebsite);
    connect(ui_->actionAbout, &QAction::triggered, this, &MainWindow::openAbout);

    // The data button opens its menu at once: it has no action of its own.
    dataMenu_ = new DataMenu(*file_, session_, *unsaved_, this,
                             [this](QWidget* dialog) { placeOver(dialog); });
    ui_->actionData->setMenu(dataMenu_->menu());
    if (auto* button = qobject_cast<QToolButton*>(ui_->工具条1->widgetForAction(ui_->actionData))) {
        button->setPopupMode(QToolButton::InstantPopup);
        readAfresh(button);  // a menu button now, its items read under it
    }
}

void MainWindow::makePanels() {
    if (panelsMade_) return;
    panelsMade_ = true;
    // Made after the frame's controls, the panels lie over them.
    ui_->Ui::MainWindowPanels::setupUi(this);
    Ui::MainWindow& ui = *ui_;
    views_->setPanels({ui.信息_分组框, ui.日记_分组框, ui.曲线_分组框3});
    // The diary panel opened over the keys hands them to its text.
    ui.日记_分组框->setFocusProxy(ui.日记_编辑框);
    // The panels of the views lie over the calculator view, so they paint their own
    // (window-coloured) background.
    for (QWidget* w : {ui.日记_分组框, ui.信息_分组框, ui.曲线_分组框3})
        setBackground(w, kWindowColour);
    createPanelsOverTheDay();
    putPanelTitlesInFrames();
    connectPanels();
    setUpKeyboard();
    setUpEditMenu();
    connect(dataMenu_, &DataMenu::reportRequested, charts_, &ChartPanel::openReport);
    // The strip and the goals show the day the ledger loaded before the panel was made.
    nutrients_->showDay(ledger_->lines(), ledger_->totals().basal);
}

void MainWindow::finishStart() {
    if (startFinished_) return;
    startFinished_ = true;
    makePanels();
    emit firstActivated();
}

void MainWindow::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    // What the start leaves for later follows the first frame on the screen.
    if (!startFinished_)
        QMetaObject::invokeMethod(this, &MainWindow::finishStart, Qt::QueuedConnection);
}

DatabaseConnection& MainWindow::database() {
    return file_->connection();
}

PanelContext MainWindow::panelContext() {
    return {file_->connection(),
            session_,
            *views_,
            [this] { return ui_->日期框1->date(); },
            this,
            *unsaved_};
}

void MainWindow::createPanels() {
    Ui::MainWindow& ui = *ui_;
    const PanelContext context = panelContext();

    // Each panel is handed its controls by name: two controls swapped cannot pass unseen.
    ledger_ =
        new LedgerPanel(context,
                        {.grid = ui.高级表格,
                         .intake = ui.标签6,
                         .exercise = ui.标签7,
                         .basal = ui.标签9,
                         .balance = ui.标签8,
                         .save = ui.按钮1,
                         .recent = ui.常用钮},
                        *figures_, [this] { return mealClassName(catalogue_->state().mealClass); });

    login_ = new Login(
        context,
        {.names = ui.组合框1, .logIn = ui.按钮6, .greeting = ui.标签15, .title = ui.标题签});

    CatalogueWidgets catalogue;
    // Each class tab with the code of its meal class: 早餐 午餐 晚餐 点心 运动.
    catalogue.classTabs = {{{ui.超级按钮1, 1},
                            {ui.超级按钮2, 2},
                            {ui.超级按钮3, 3},
                            {ui.超级按钮4, 4},
                            {ui.超级按钮5, 5}}};
    catalogue.myFoodList = ui.超级按钮6;
    catalogue.searchButton = ui.超级按钮7;
    catalogue.searchBox = ui.编辑框2;
    catalogue.categories = ui.列表框1;
    catalogue.subCategories = ui.列表框2;
    catalogue.previousPage = ui.按钮2;
    catalogue.nextPage = ui.按钮3;
    catalogue.jump = ui.按钮4;
    catalogue.pageBox = ui.编辑框1;
    catalogue.recordCount = ui.标签2;
    catalogue.searchNote = ui.搜索_提示标签;
    catalogue.slotTemplates = {ui.标签1, ui.标签5, ui.分组框1, ui.超级按钮9, ui.超级按钮10};
    catalogue_ = new CatalogueBrowser(context, catalogue);
}

void MainWindow::createPanelsOverTheDay() {
    Ui::MainWindow& ui = *ui_;
    const PanelContext context = panelContext();
    profile_ = new ProfilePanel(
        context,
        {.name = ui.减肥_编辑框1,
         .height = ui.减肥_编辑框2,
         .initialWeight = ui.减肥_编辑框6,
         .targetWeight = ui.减肥_编辑框4,
         .ageBracket = ui.减肥_组合框1,
         .activity = ui.减肥_组合框2,
         .male = ui.减肥_单选框1,
         .female = ui.减肥_单选框2,
         .basalRate = ui.减肥_编辑框3,
         .requirement = ui.减肥_编辑框10,
         .intakeRange = ui.减肥_编辑框12,
         .weightClass = ui.减肥_标签13,
         .idealRange = ui.减肥_标签15,
         .latestWeight = ui.减肥_标签23,
         .registerButton = ui.减肥_按钮5,
         .updateButton = ui.减肥_按钮6,
         .computeButton = ui.减肥_按钮1,
         .storeButton = ui.减肥_按钮4,
         .progressBox = ui.分组框3,
         .initialCaption = ui.透明标签2,
         .targetCaption = ui.透明标签3,
         .marker = ui.图片框3,
         .markerCaption = ui.透明标签4,
         .plan = ui.透明标签1,
         .captions = {ui.减肥_标签16, ui.减肥_标签12, ui.减肥_标签1,  ui.减肥_标签2,
                      ui.减肥_标签11, ui.减肥_标签14, ui.减肥_标签3,  ui.减肥_标签4,
                      ui.减肥_标签5,  ui.减肥_标签7,  ui.减肥_标签17, ui.减肥_标签19,
                      ui.减肥_标签21, ui.减肥_标签24, ui.减肥_标签18, ui.减肥_标签20,
                      ui.减肥_标签10, ui.减肥_标签22, ui.减肥_标签9,  ui.减肥_标签6,
                      ui.减肥_标签8}},
        *figures_);

    diary_ = new DiaryPanel(context,
                            {.text = ui.日记_编辑框,
                             .weight = ui.体重_编辑框,
                             .calendar = ui.高级表格_日历,
                             .calendarButton = ui.按钮8,
                             .save = ui.按钮7,
                             .copy = ui.按钮10,
                             .weightCaption = ui.标签16,
                             .textCaption = ui.标签17,
                             .openWeightBox = ui.按钮15,
                             .weightBox = ui.记录体重_分组框4,
                             .weightBoxCaption = ui.体重_标签,
                             .weightEntry = ui.编辑框7,
                             .weightBoxUnit = ui.体重_标签1,
                             .recordWeight = ui.按钮13,
                             .closeWeightBox = ui.按钮14},
                            *figures_);
    summary_ = new DaySummaryPanel(context, {.grid = ui.日记_高级表格, .summary = ui.按钮9});
    charts_ = new ChartPanel(context, {.weight = ui.曲线图控件1,
                                       .energy = ui.曲线图控件2,
                                       .open = ui.按钮11,
                                       .back = ui.按钮12,
                                       .split = ui.营养构成图,
                                       .splitText = ui.曲线_营养标签,
                                       .showEnergy = ui.曲线_热量钮,
                                       .showSplit = ui.曲线_营养钮,
                                       .week = ui.曲线_周钮,
                                       .month = ui.曲线_月钮,
                                       .period = ui.曲线_期间框,
                                       .forecast = ui.曲线_预计标签,
                                       .report = ui.曲线_报告钮});

    nutrients_ =
        new NutrientPanel(context, {.open = ui.营养钮,
                                    .strip = ui.营养签,
                                    .panel = ui.营养_分组框,
                                    .title = ui.营养_标题签,
                                    .amounts = {ui.营养_摄入签1, ui.营养_摄入签2, ui.营养_摄入签3,
                                                ui.营养_摄入签4, ui.营养_摄入签5},
                                    .lows = {ui.营养_下限框1, ui.营养_下限框2, ui.营养_下限框3,
                                             ui.营养_下限框4, ui.营养_下限框5},
                                    .highs = {ui.营养_上限框1, ui.营养_上限框2, ui.营养_上限框3,
                                              ui.营养_上限框4, ui.营养_上限框5},
                                    .marks = {ui.营养_状态签1, ui.营养_状态签2, ui.营养_状态签3,
                                              ui.营养_状态签4, ui.营养_状态签5},
                                    .lacking = {ui.营养_未计签1, ui.营养_未计签2, ui.营养_未计签3,
                                                ui.营养_未计签4, ui.营养_未计签5},
                                    .saveGoals = ui.营养_保存目标钮,
                                    .defaultGoals = ui.营养_默认目标钮,
                                    .close = ui.营养_关闭钮,
                                    .note = ui.营养_说明签});

    customFood_ = new CustomFoodPanel(
        context,
        {.panel = ui.分组框2,
         .toggle = ui.标签4,
         .name = ui.编辑框3,
         .quantity = ui.编辑框4,
         .energy = ui.编辑框6,
         .add = ui.按钮5,
         .close = ui.自定义_关闭钮,
         .captions = {ui.标签10, ui.标签11, ui.标签12, ui.标签13, ui.标签14, ui.自定义_标签营养,
                      ui.自定义_蛋白质签, ui.自定义_脂肪签, ui.自定义_碳水化合物签,
                      ui.自定义_膳食纤维签, ui.自定义_钠签},
         .nutrients = {ui.自定义_蛋白质框, ui.自定义_脂肪框, ui.自定义_碳水化合物框,
                       ui.自定义_膳食纤维框, ui.自定义_钠框}},
        [this] { return catalogue_->state().mealClass; });
}

void MainWindow::connectPanels() {
    // Before another user's day replaces them: whatever the user logged in so far typed, each
    // asked about by name (and day).
    connect(login_, &Login::aboutToLogIn, this, [this] { unsaved_->settle(Leaving::User); });
    connect(login_, &Login::userChanged, profile_, &ProfilePanel::forgetFigures);
    connect(login_, &Login::loggedIn, this, &MainWindow::userLoggedIn);
    connect(catalogue_, &CatalogueBrowser::addToLedgerRequested, ledger_,
            &LedgerPanel::addLedgerLine);
    connect(catalogue_, &CatalogueBrowser::listingStarted, customFood_, &CustomFoodPanel::close);
    connect(customFood_, &CustomFoodPanel::customFoodAdded, ledger_,
            &LedgerPanel::addCustomFoodLine);
    connect(ledger_, &LedgerPanel::linesRefreshed, nutrients_, &NutrientPanel::showDay);
    // The user's figures have one owner: whatever stored them anew (a login, a weight, the
    // profile's 保存), a day never saved, the default goals and the plan banner follow it.
    connect(figures_, &UserFigures::changed, ledger_, &LedgerPanel::figuresChanged);
    // One panel over the catalogue at a time; a listing closes both.
    connect(catalogue_, &CatalogueBrowser::listingStarted, nutrients_, &NutrientPanel::close);
    connect(ui_->营养钮, &QPushButton::clicked, customFood_, &CustomFoodPanel::close);
    connect(customFood_, &CustomFoodPanel::opened, nutrients_, &NutrientPanel::close);
    // The diary shows the day the ledger shows: the summary takes the ledger's lines, saved or
    // not, and its basal figure.
    connect(diary_, &DiaryPanel::showingDay, summary_,
            [this] { summary_->showDay(ledger_->lines(), ledger_->totals().basal); });
    connect(diary_, &DiaryPanel::calendarShown, summary_,
            [this](bool shown) { summary_->setGridVisible(!shown); });
    connect(diary_, &DiaryPanel::dayPicked, ui_->日期框1, &QDateEdit::setDate);
    connect(summary_, &DaySummaryPanel::daySummaryMade, diary_, &DiaryPanel::appendToDiary);
    // A new weight changes the figure of a saved day it was recorded for (stored with it), and
    // those built on the latest weight.
    connect(diary_, &DiaryPanel::weightRecorded, this,
            [this](const QString& user, const DateKey& day) {
                ledger_->dayFigureChanged(user, day);
                figures_->recomputeFromProfile(user);
                profile_->showUserProfile();
            });
    connect(ui_->日期框1, &QDateEdit::dateChanged, this, &MainWindow::currentDayChanged);
    connect(this, &MainWindow::firstActivated, catalogue_, &CatalogueBrowser::pressBreakfastTab);
    connect(this, &MainWindow::firstActivated, charts_, &ChartPanel::prepareSoon);
    // Once the window is up: checking the whole of a large file takes a while.
    connect(this, &MainWindow::firstActivated, file_.get(), &DatabaseFile::checkWholeFile,
            Qt::QueuedConnection);
}

void MainWindow::setUpEditMenu() {
    // The edit menu names what an undo or a redo would change; its keys work wherever the
    // focus is, but a text box's own undo comes first inside the box.
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("编辑菜单"));
    QUndoStack& stack = ledger_->undoStack();
    QAction* undo = stack.createUndoAction(menu, QStringLiteral("撤销"));
    undo->setObjectName(QStringLiteral("actionUndo"));
    QAction* redo = stack.createRedoAction(menu, QStringLiteral("重做"));
    redo->setObjectName(QStringLiteral("actionRedo"));
    QAction* copy = new QAction(QStringLiteral("复制饮食和运动记录…"), menu);
    copy->setObjectName(QStringLiteral("actionCopyLines"));
    connect(copy, &QAction::triggered, this, &MainWindow::openCopyDialog);
    // The keys work with the menu closed (the window holds the actions too), but only
    // where the day's lines show: under the diary, profile or chart panel an undo would
    // change lines nobody sees.
    const auto keysWhere = [undo, redo](View now) {
        const bool lines = now == View::Calculator;
        undo->setShortcuts(lines ? QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_Z)}
                                 : QList<QKeySequence>{});
        redo->setShortcuts(lines
                               ? QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_Y),
                                                     QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)}
                               : QList<QKeySequence>{});
    };
    keysWhere(views_->current());
    for (QAction* action : {undo, redo}) {
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
    }
    connect(views_, &Views::changed, this, keysWhere);
    menu->addAction(undo);
    menu->addAction(redo);
    menu->addSeparator();
    menu->addAction(copy);
    ui_->编辑钮->setMenu(menu);
}

void MainWindow::openCopyDialog() {
    if (!session_.loggedIn()) {
        showMessage(this, QStringLiteral("请先登陆本系统"));
        return;
    }
    QStringList others = userNames(database());
    others.removeAll(session_.user());
    CopyDialog dialog(ui_->日期框1->date(), others, this);
    placeOver(&dialog);
    if (dialog.exec() != QDialog::Accepted) return;
    const CopyChoice choice = dialog.choice();
    if (choice.toOtherUser) {
        ledger_->copyToUser(choice.user, choice.mealClass);
    } else {
        ledger_->copyFromDay(choice.from, choice.mealClass);
    }
}

void MainWindow::userLoggedIn(const QString& name) {
    // The figures first, computed afresh for this login: the ledger's day never saved, the
    // goals and the banner take them from their owner.
    figures_->recomputeFromProfile(name);
    profile_->showUserProfile();
    ledger_->loadLedger();
    diary_->userChanged();
    charts_->userChanged();
}

void MainWindow::setUpKeyboard() {
    Ui::MainWindow& ui = *ui_;
    // Tab follows the window as it is read: the toolbar, the name and the day along the top,
    // then the catalogue from its tabs down to its pages, then the day's lines and their save.
    // A toolbar's buttons take no focus of their own; here each one does.
    QList<QWidget*> order;
    for (QAction* action : ui.工具条1->actions()) {
        QWidget* button = ui.工具条1->widgetForAction(action);
        button->setFocusPolicy(Qt::TabFocus);
        order << button;
    }
    order << QList<QWidget*>{ui.组合框1, ui.按钮6,    ui.按钮15,  ui.编辑框7, ui.按钮13,
                             ui.按钮14,  ui.前一天钮, ui.日期框1, ui.后一天钮};
    // The panel of the view shown, read as its columns stand: the profile's left column
    // from the name down to its two buttons, then its right column; the diary's top row, its
    // text and day lines, its buttons; the charts' buttons beside their charts. Hidden and
    // covered controls are passed over (focusNextPrevChild).
    order << QList<QWidget*>{ui.减肥_编辑框1,  ui.减肥_编辑框2, ui.减肥_单选框1, ui.减肥_单选框2,
                             ui.减肥_组合框1,  ui.减肥_编辑框6, ui.减肥_编辑框4, ui.减肥_组合框2,
                             ui.减肥_按钮5,    ui.减肥_按钮6,   ui.减肥_编辑框3, ui.减肥_编辑框10,
                             ui.减肥_编辑框12, ui.减肥_按钮1,   ui.减肥_按钮4};
    order << QList<QWidget*>{ui.按钮8,         ui.体重_编辑框, ui.按钮11,
                             ui.高级表格_日历, ui.日记_编辑框, ui.日记_高级表格,
                             ui.按钮7,         ui.按钮10,      ui.按钮9};
    order << QList<QWidget*>{ui.按钮12,      ui.曲线_期间框, ui.曲线_报告钮, ui.曲线图控件1,
                             ui.曲线_热量钮, ui.曲线_营养钮, ui.曲线_周钮,   ui.曲线_月钮,
                             ui.曲线图控件2, ui.营养构成图};
    order << QList<QWidget*>{ui.超级按钮1, ui.超级按钮2, ui.超级按钮3, ui.超级按钮4,
                             ui.超级按钮5, ui.列表框1,   ui.列表框2,   ui.超级按钮6,
                             ui.常用钮,    ui.编辑框2,   ui.超级按钮7, ui.标签4};
    // The custom food's boxes while its panel is open, then each slot: its name (Space shows
    // the details tip), its add and its list button.
    order << ui.编辑框3 << ui.编辑框4 << ui.编辑框6 << ui.自定义_蛋白质框 << ui.自定义_脂肪框
          << ui.自定义_碳水化合物框 << ui.自定义_膳食纤维框 << ui.自定义_钠框 << ui.按钮5
          << ui.自定义_关闭钮;
    for (int n = 1; n <= ItemSlots::kCount; ++n) {
        const ItemSlot& slot = catalogue_->itemSlot(n);
        order << slot.name << slot.add << slot.list;
    }
    order << ui.按钮2 << ui.按钮3 << ui.按钮4 << ui.编辑框1 << ui.高级表格 << ui.营养钮 << ui.按钮1
          << ui.编辑钮;
    // The nutrient panel's goals, row by row, while it is open.
    order << ui.营养_下限框1 << ui.营养_上限框1 << ui.营养_下限框2 << ui.营养_上限框2
          << ui.营养_下限框3 << ui.营养_上限框3 << ui.营养_下限框4 << ui.营养_上限框4
          << ui.营养_下限框5 << ui.营养_上限框5 << ui.营养_保存目标钮 << ui.营养_默认目标钮
          << ui.营养_关闭钮 << ui.最小化钮 << ui.关闭钮;
    // A control the list does not name still takes its turn, after those it names (not the
    // parts of a named one: a combo box's line, a grid's viewport).
    const auto partOfNamed = [&](const QWidget* w) {
        for (const QWidget* p = w->parentWidget(); p && p != this; p = p->parentWidget()) {
            if (order.contains(p) || (p->focusPolicy() & Qt::TabFocus)) return true;
        }
        return false;
    };
    for (QWidget* w : findChildren<QWidget*>()) {
        if ((w->focusPolicy() & Qt::TabFocus) && w->window() == this && !order.contains(w) &&
            !w->focusProxy() && !partOfNamed(w))
            order << w;
    }
    for (qsizetype i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
    tabOrder_ = order;

    const auto shortcut = [this](const QKeySequence& keys, auto&& act) {
        auto* s = new QShortcut(keys, this);
        s->setContext(Qt::WindowShortcut);
        connect(s, &QShortcut::activated, this, act);
    };
    // Ctrl+S saves what the window shows unsaved, through the buttons' own commands: the
    // day's lines, and the diary's text while its panel is open.
    shortcut(QKeySequence::Save, [this] {
        if (ui_->日记_分组框->isVisible() && diary_->hasUnsavedText()) ui_->按钮7->click();
        if (!ui_->日记_分组框->isVisible() || ledger_->hasUnsavedChanges()) ui_->按钮1->click();
    });
    shortcut(QKeySequence(Qt::ALT | Qt::Key_Left), [this] { ui_->日期框1->stepBy(-1); });
    shortcut(QKeySequence(Qt::ALT | Qt::Key_Right), [this] { ui_->日期框1->stepBy(1); });
    shortcut(QKeySequence(Qt::ALT | Qt::Key_Home),
             [this] { ui_->日期框1->setDate(clock::today()); });
    // 数据 opens its menu from its shortcut as from a click.
    connect(ui.actionData, &QAction::triggered, this, [this] {
        if (auto* button =
                qobject_cast<QToolButton*>(ui_->工具条1->widgetForAction(ui_->actionData)))
            button->showMenu();
    });
    connect(ui.前一天钮, &QPushButton::clicked, this, [this] { ui_->日期框1->stepBy(-1); });
    connect(ui.后一天钮, &QPushButton::clicked, this, [this] { ui_->日期框1->stepBy(1); });

    hideFromReaders(new FocusMark(this));
    // Once someone is logged in, the keys go into the search box, where it shows: under
    // another panel it would take the keys unseen.
    connect(login_, &Login::loggedIn, this, [this] {
        if (views_->current() == View::Calculator) ui_->编辑框2->setFocus();
    });
}

bool MainWindow::focusNextPrevChild(bool next) {
    // Tab walks the window's own order, round and round. Qt's focus chain cannot be trusted
    // to close into a ring once a panel hands its focus to a proxy (the diary's text), and
    // the panels lie over the catalogue, whose controls stay shown beneath them: a control
    // hidden, disabled or covered is passed over, and of a group of radio buttons only the
    // checked one is a stop, as Qt does it.
    QWidget* const focused = focusWidget();
    const qsizetype at = tabOrder_.indexOf(focused);
    if (at < 0) return QWidget::focusNextPrevChild(next);
    const auto isStop = [](QWidget* w) {
        if (!w->isVisible() || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus)) return false;
        if (isCovered(w)) return false;
        if (auto* radio = qobject_cast<QRadioButton*>(w);
            radio && radio->autoExclusive() && !radio->isChecked()) {
            for (QRadioButton* other :
                 w->parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly)) {
                if (other->isChecked() && other->autoExclusive()) return false;
            }
        }
        return true;
    };
    const qsizetype count = tabOrder_.size();
    for (qsizetype step = 1; step < count; ++step) {
        QWidget* w = tabOrder_[((at + (next ? step : -step)) % count + count) % count];
        if (!isStop(w)) continue;
        w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
    return true;
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() != Qt::Key_Escape || event->modifiers() != Qt::NoModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    // What lies on top closes first: the weight box, a panel over the catalogue, the charts
    // (back to the diary), then the diary or profile panel (back to the calculator view).
    Ui::MainWindow& ui = *ui_;
    if (ui.记录体重_分组框4->isVisible()) {
        ui.按钮14->click();
    } else if (customFood_->isOpen()) {
        customFood_->close();
    } else if (ui.营养_分组框->isVisible()) {
        nutrients_->close();
        ui.营养钮->setFocus(Qt::OtherFocusReason);
    } else if (views_->current() == View::Charts) {
        charts_->close();
        ui.按钮11->setFocus(Qt::OtherFocusReason);
    } else if (views_->current() != View::Calculator) {
        const View was = views_->current();
        views_->show(View::Calculator);
        widgetForView(was)->setFocus(Qt::OtherFocusReason);
    } else {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

QWidget* MainWindow::widgetForView(View view) const {
    QAction* action = view == View::Profile      ? ui_->actionProfile
                      : view == View::Calculator ? ui_->actionCalculator
                                                 : ui_->actionDiary;
    return ui_->工具条1->widgetForAction(action);
}

void MainWindow::watchTheDay() {
    const QDate today = clock::today();
    if (today == knownToday_) return;
    // Never from inside a question or dialog the user has not answered yet: the day moves
    // once it is closed.
    if (QApplication::activeModalWidget()) return;
    // A date box the user set to another day stays there.
    if (ui_->日期框1->date() != knownToday_) {
        knownToday_ = today;
        return;
    }
    // What is being typed at midnight is finished on the day it belongs to: the box stays on
    // that day, and the question about it waits until the user pauses (or leaves the day).
    if (unsaved_->holds(Leaving::Day) && !idle_->idle()) return;
    // Asked while the box still shows the day the work is of, then the box moves on.
    unsaved_->settle(Leaving::Day);
    knownToday_ = today;
    ui_->日期框1->setDate(today);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (unsaved_->settle(Leaving::Closing)) {
        event->accept();
    } else {
        event->ignore();
    }
}

void MainWindow::currentDayChanged(const QDate& date) {
    makePanels();  // the day may move on (midnight) before the first frame is drawn
    // What was typed for the day before is settled under that day; then the ledger loads the
    // new day, and the diary's text, calendar and day lines follow.
    unsaved_->settle(Leaving::Day);
    ledger_->loadLedger();
    diary_->dayChanged(date);
    charts_->dayChanged();
}

MainWindow::~MainWindow() = default;

void MainWindow::applyFrameLook() {
    // The title runs from the dark frame colour under its white caption on the left to the
    // window colour on the right.
    Ui::MainWindow& ui = *ui_;
    setFormFont({ui.标题签}, formFace("SimSun", 14, true));
    setFormFont({ui.最小化钮, ui.关闭钮}, formFace("SimHei", 14, true));
    QLinearGradient gradient(1, 0, 0, 0);
    gradient.setCoordinateMode(QGradient::ObjectBoundingMode);
    gradient.setColorAt(0, kWindowColour);
    gradient.setColorAt(1, kFrameColour);
    for (QWidget* w : {static_cast<QWidget*>(ui.标题签), static_cast<QWidget*>(ui.最小化钮),
                       static_cast<QWidget*>(ui.关闭钮)}) {
        QPalette palette = w->palette();
        palette.setColor(QPalette::WindowText, Qt::white);
        palette.setColor(QPalette::ButtonText, Qt::white);
        w->setPalette(palette);
        // The two buttons paint the title's gradient as the label beside them does.
        w->setBackgroundRole(QPalette::Window);
        setBackground(w, gradient);
    }
    for (QWidget* w : {ui.左边, ui.右边, ui.底边}) setBackground(w, kFrameColour);
    // Everything inherits the window palette but the tool bar (and the views' panels, made
    // later: makePanels).
    setBackground(this, kWindowColour);
    setBackground(ui.工具条1, kWindowColour);
    // A tool bar paints its own panel; only a style sheet makes it take the window colour.
    ui.工具条1->setStyleSheet(
        QStringLiteral("QToolBar { background: %1; border: none; }").arg(kWindowColour.name()));
}

void MainWindow::putPanelTitlesInFrames() {
    // The panels' titles stand in their frame's top line, as a frame's caption does, rather
    // than above the frame where they would crowd the toolbar's captions. Each keeps the
    // background its panel gave it.
    Ui::MainWindow& ui = *ui_;
    // Given when each panel first opens: a style sheet restyles the panel and everything on
    // it, which the first window, where they are all closed, need not wait for.
    for (QGroupBox* box : {ui.信息_分组框, ui.日记_分组框, ui.曲线_分组框3, ui.记录体重_分组框4}) {
        const bool view = box != ui.记录体重_分组框4;
        whenFirstShown(box, [box, view] { putTitleInFrame(box, view); });
    }
    // The charts' panel restyles two charts with it: done once the window is up, with the
    // charts built ahead, so that their first opening does not wait for it.
    connect(this, &MainWindow::firstActivated, this, [this] {
        QTimer::singleShot(0, this, [this] { putTitleInFrame(ui_->曲线_分组框3, true); });
    });
}

void MainWindow::putTitleInFrame(QGroupBox* box, bool view) {
    if (box->property("panel").toBool()) return;  // given already
    const QString background = box->palette().color(QPalette::Window).name();
    box->setProperty("panel", true);
    box->setStyleSheet(
        QStringLiteral("QGroupBox[panel=\"true\"] { background: %2; border: 1px solid %1;"
                       " border-radius: 4px; margin-top: 9px; }"
                       "QGroupBox[panel=\"true\"]::title { subcontrol-origin: margin;"
                       " subcontrol-position: top left; left: 10px; padding: 0 4px;"
                       " background: %2; }")
            .arg(kFrameColour.lighter(160).name(), background));
    // The style sheet turns the panel's own fill off, and a panel that does not fill its
    // rectangle repaints whatever view lies under it (the calculator's slots and grid) with
    // every change on it. A view's panel lies on the window's own colour, so filled again in
    // that colour its corners and the strip above its frame look as before, and it is
    // repainted alone. (The weight box floats over the ledger, which shows around its frame.)
    if (view) {
        box->ensurePolished();
        box->setAutoFillBackground(true);
    }
}

// ---------------------------------------------------------------- toolbar

void MainWindow::toggleProfilePanel() {
    const bool fromToolbar = keysOnToolbar();
    profile_->toggle();
    if (fromToolbar) views_->giveKeysTo(View::Profile);
}

void MainWindow::openDiaryPanel() {
    const bool fromToolbar = keysOnToolbar();
    diary_->open();
    if (fromToolbar) views_->giveKeysTo(View::Diary);
}

bool MainWindow::keysOnToolbar() const {
    // The keys were on the toolbar (or nowhere): a view opened from there takes them, as a
    // click into it would; typed elsewhere, they stay where the user put them.
    const QWidget* focused = QApplication::focusWidget();
    return !focused || !focused->isVisible() || ui_->工具条1->isAncestorOf(focused);
}

void MainWindow::showCalculator() {
    views_->show(View::Calculator);
}

void MainWindow::openHelp() {
    openOver(new HelpWindow(this));
}

void MainWindow::openForum() {
    openWebPage(settings_.forumAddress());
}

void MainWindow::openWebsite() {
    openWebPage(settings_.webSite);
}

void MainWindow::openAbout() {
    openOver(new AboutWindow(settings_, database().path(), this));
}

void MainWindow::reloadFromFile() {
    makePanels();
    // The user logged in goes on where the file knows them; otherwise nobody is logged in.
    const QString user = session_.user();
    if (session_.loggedIn() && userNames(database()).contains(user)) {
        ui_->组合框1->setEditText(user);
        login_->loginUser();
    } else {
        login_->logOut();
        profile_->forgetFigures();
        diary_->userChanged();
        charts_->userChanged();
    }
    currentDayChanged(ui_->日期框1->date());
    catalogue_->pressBreakfastTab();
}

QIcon MainWindow::programIcon() {
    // Drawn from art/tarvelo.svg during the build, at the four sizes the window system is
    // given: drawn from the SVG at each start (with the SVG icon engine loaded for it first),
    // the picture cost every start 2-3 ms before the window showed. Read as the PNGs they are:
    // given a file name alone, Qt's reader asks every image plugin about it first.
    QIcon icon;
    for (const int size : {16, 32, 64, 128}) {
        QImageReader reader(QStringLiteral(":/art/tarvelo-%1.png").arg(size), "png");
        reader.setAutoDetectImageFormat(false);
        icon.addPixmap(QPixmap::fromImage(reader.read()));
    }
    return icon;
}

void MainWindow::openOver(QDialog* dialog) {
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::ApplicationModal);
    // Placed by us before it is shown: left to the platform, a dialog taller than the space
    // above this window's middle may open at the screen's top edge instead of over it.
    placeOver(dialog);
    dialog->show();
    // Once shown, the frame around it may be known: place the whole frame.
    placeOver(dialog);
}

void MainWindow::placeOver(QWidget* window) const {
    QRect place(QPoint(), window->frameGeometry().size());
    place.moveCenter(frameGeometry().center());
    if (const QScreen* on = screen()) {
        // Whole on the screen, its top-left corner first.
        const QRect room = on->availableGeometry();
        place.moveLeft(
            std::max(room.left(), std::min(place.left(), room.right() + 1 - place.width())));
        place.moveTop(
            std::max(room.top(), std::min(place.top(), room.bottom() + 1 - place.height())));
    }
    window->move(place.topLeft());  // a window's position is that of its frame
}

void MainWindow::openWebPage(const QString& address) {
    if (address.isEmpty()) {
        showMessage(this, QStringLiteral("本程序没有设置网站地址。"));
        return;
    }
    ui_->超级链接框1->setText(address);
    if (!openWebAddress(QUrl(address)))
        showMessage(this, QStringLiteral("无法打开网页：这台电脑上没有能打开网页的程序（浏览器）。"
                                         "\n网址是：%1")
                              .arg(address));
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    const bool isMouse = event->type() == QEvent::MouseButtonPress ||
                         event->type() == QEvent::MouseMove ||
                         event->type() == QEvent::MouseButtonRelease;
    if (!isMouse) return QWidget::eventFilter(watched, event);
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const bool leftPress =
        event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton;
    if (watched == ui_->标题签) {
        if (leftPress) {
            // The system moves the window as if its own title bar were pressed; where the
            // platform cannot, the window follows the mouse by hand.
            if (windowHandle() && windowHandle()->startSystemMove()) return true;
            dragging_ = true;
            dragOffset_ = mouse->globalPosition().toPoint() - frameGeometry().topLeft();
            return true;
        }
        if (event->type() == QEvent::MouseMove && dragging_) {
            move(mouse->globalPosition().toPoint() - dragOffset_);
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) dragging_ = false;
        return false;
    }
    return QWidget::eventFilter(watched, event);
}

void MainWindow::closeAtOnce() {
    if (!unsaved_->settle(Leaving::Closing)) return;
    database().close();  // the program ends at once, past every destructor
    endProgram();
}

bool MainWindow::event(QEvent* event) {
    if (!startFinished_) {
        // The first activation normally follows the first frame at once; whichever comes
        // first finishes the start. A window shown and never drawn (minimised at once) still
        // finishes it.
        if (event->type() == QEvent::WindowActivate) finishStart();
        if (event->type() == QEvent::Show)
            QTimer::singleShot(kLatestPanels, this, &MainWindow::finishStart);
    }
    return QWidget::event(event);
}

}  // namespace tarvelo
