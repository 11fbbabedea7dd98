#include "app/MainWindow.h"

#include <QCalendarWidget>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QIcon>
#include <QLinearGradient>
#include <QMenu>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QScreen>
#include <QShortcut>
#include <QStandardPaths>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <algorithm>
#include <functional>

#include "app/AboutWindow.h"
#include "app/ExportDialog.h"
#include "app/HelpWindow.h"
#include "app/Login.h"
#include "backup/Backup.h"
#include "backup/CsvExport.h"
#include "catalogue/CatalogueBrowser.h"
#include "catalogue/CustomFoodPanel.h"
#include "catalogue/ItemSlots.h"
#include "charts/ChartPanel.h"
#include "data/Clock.h"
#include "data/Schema.h"
#include "data/WriteFailure.h"
#include "diary/DiaryPanel.h"
#include "ledger/DaySummaryPanel.h"
#include "ledger/LedgerPanel.h"
#include "nutrition/NutrientPanel.h"
#include "profile/ProfileData.h"
#include "profile/ProfilePanel.h"
#include "ui/Colours.h"
#include "ui/Controls.h"
#include "ui/DesktopLinks.h"
#include "ui/FileChoice.h"
#include "ui/FocusMark.h"
#include "ui/Fonts.h"
#include "ui/ImageButton.h"
#include "ui/Messages.h"
#include "ui/PanelContext.h"
#include "ui/ProgressShown.h"
#include "ui/Shutdown.h"
#include "ui/Views.h"
#include "ui_MainWindow.h"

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
    ui_->setupUi(this);
    setFixedSize(980, 605);
    move(50, 50);
    setWindowIcon(programIcon());
    // The minimise and close labels lie over the title's right end: a long greeting ends in
    // "…" before them (hovering shows it whole).
    ui_->标题签->setContentsMargins(0, 0, ui_->标题签->width() - ui_->最小化钮->x() + 4, 0);

    applyFrameLook();
    openDatabase(databasePath);
    // The date box is the one current day; a typed date counts once it is complete (Enter
    // or leaving the box), not at every key.
    ui_->日期框1->setDate(clock::today());
    ui_->日期框1->setKeyboardTracking(false);
    // Its calendar's weeks start on Sunday, as the diary's month calendar does.
    ui_->日期框1->calendarWidget()->setFirstDayOfWeek(Qt::Sunday);

    createPanels();
    putPanelTitlesInFrames();
    ledger_->loadLedger();
    session_.logOut();
    connectPanels();
    setUpKeyboard();

    // The program may stay open past midnight: today moves on with the clock.
    knownToday_ = clock::today();
    auto* dayWatch = new QTimer(this);
    dayWatch->setObjectName(QStringLiteral("dayWatch"));
    dayWatch->setInterval(30'000);
    connect(dayWatch, &QTimer::timeout, this, &MainWindow::watchTheDay);
    dayWatch->start();

    for (QWidget* w : {static_cast<QWidget*>(ui_->标题签), static_cast<QWidget*>(ui_->最小化钮),
                       static_cast<QWidget*>(ui_->关闭钮)}) {
        w->installEventFilter(this);
    }
    connect(ui_->actionProfile, &QAction::triggered, this, &MainWindow::toggleProfilePanel);
    connect(ui_->actionDiary, &QAction::triggered, this, &MainWindow::openDiaryPanel);
    connect(ui_->actionCalculator, &QAction::triggered, this, &MainWindow::showCalculator);
    connect(ui_->actionHelp, &QAction::triggered, this, &MainWindow::openHelp);
    connect(ui_->actionForum, &QAction::triggered, this, &MainWindow::openForum);
    connect(ui_->actionWebsite, &QAction::triggered, this, &MainWindow::openWebsite);
    connect(ui_->actionAbout, &QAction::triggered, this, &MainWindow::openAbout);

    // The data button opens its menu at once: it has no action of its own.
    auto* dataMenu = new QMenu(this);
    dataMenu->setObjectName(QStringLiteral("dataMenu"));
    const std::pair<const char*, void (MainWindow::*)()> dataActions[] = {
        {"备份…", &MainWindow::backUpDatabase},
        {"恢复…", &MainWindow::restoreDatabase},
        {"导出 CSV…", &MainWindow::exportToCsv},
    };
    for (const auto& [caption, handler] : dataActions) {
        connect(dataMenu->addAction(QString::fromUtf8(caption)), &QAction::triggered, this,
                handler);
    }
    ui_->actionData->setMenu(dataMenu);
    if (auto* button = qobject_cast<QToolButton*>(ui_->工具条1->widgetForAction(ui_->actionData)))
        button->setPopupMode(QToolButton::InstantPopup);
}

void MainWindow::createPanels() {
    Ui::MainWindow& ui = *ui_;
    views_ = new Views({ui.信息_分组框, ui.日记_分组框, ui.曲线_分组框3}, this);
    // The diary panel opened over the keys hands them to its text.
    ui.日记_分组框->setFocusProxy(ui.日记_编辑框);
    const PanelContext context{db_, session_, *views_, [this] { return ui_->日期框1->date(); },
                               this};

    ledger_ =
        new LedgerPanel(context, {ui.高级表格, ui.标签6, ui.标签7, ui.标签9, ui.标签8, ui.按钮1});

    ProfileWidgets profile{
        ui.减肥_编辑框1,  ui.减肥_编辑框2, ui.减肥_编辑框6, ui.减肥_编辑框4, ui.减肥_组合框1,
        ui.减肥_组合框2,  ui.减肥_单选框1, ui.减肥_单选框2, ui.减肥_编辑框3, ui.减肥_编辑框10,
        ui.减肥_编辑框12, ui.减肥_标签13,  ui.减肥_标签15,  ui.减肥_标签23,  ui.减肥_按钮5,
        ui.减肥_按钮6,    ui.减肥_按钮1,   ui.减肥_按钮4,   ui.分组框3,      ui.透明标签2,
        ui.透明标签3,     ui.图片框3,      ui.透明标签4,    ui.透明标签1,    {}};
    profile.captions = {ui.减肥_标签16, ui.减肥_标签12, ui.减肥_标签1,  ui.减肥_标签2,
                        ui.减肥_标签11, ui.减肥_标签14, ui.减肥_标签3,  ui.减肥_标签4,
                        ui.减肥_标签5,  ui.减肥_标签7,  ui.减肥_标签17, ui.减肥_标签19,
                        ui.减肥_标签21, ui.减肥_标签24, ui.减肥_标签18, ui.减肥_标签20,
                        ui.减肥_标签10, ui.减肥_标签22, ui.减肥_标签9,  ui.减肥_标签6,
                        ui.减肥_标签8};
    profile_ = new ProfilePanel(context, profile);

    login_ = new Login(context, {ui.组合框1, ui.按钮6, ui.标签15, ui.标题签});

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
    catalogue.slotTemplates = {ui.标签1, ui.标签5, ui.分组框1, ui.超级按钮9, ui.超级按钮10};
    catalogue_ = new CatalogueBrowser(context, catalogue);

    DiaryWidgets diary;
    diary.text = ui.日记_编辑框;
    diary.weight = ui.体重_编辑框;
    diary.calendar = ui.高级表格_日历;
    diary.calendarButton = ui.按钮8;
    diary.save = ui.按钮7;
    diary.copy = ui.按钮10;
    diary.weightCaption = ui.标签16;
    diary.textCaption = ui.标签17;
    diary.openWeightBox = ui.按钮15;
    diary.weightBox = ui.记录体重_分组框4;
    diary.weightBoxCaption = ui.体重_标签;
    diary.weightEntry = ui.编辑框7;
    diary.weightBoxUnit = ui.体重_标签1;
    diary.recordWeight = ui.按钮13;
    diary.closeWeightBox = ui.按钮14;
    diary_ = new DiaryPanel(context, diary);
    summary_ = new DaySummaryPanel(context, {ui.日记_高级表格, ui.按钮9});
    charts_ = new ChartPanel(
        context, {ui.曲线图控件1, ui.曲线图控件2, ui.按钮11, ui.按钮12, ui.营养构成图,
                  ui.曲线_营养标签, ui.曲线_热量钮, ui.曲线_营养钮, ui.曲线_周钮, ui.曲线_月钮});

    CustomFoodWidgets customFood{ui.分组框2,
                                 ui.标签4,
                                 ui.编辑框3,
                                 ui.编辑框4,
                                 ui.编辑框6,
                                 ui.按钮5,
                                 {ui.标签10, ui.标签11, ui.标签12, ui.标签13, ui.标签14,
                                  ui.自定义_标签营养, ui.自定义_蛋白质签, ui.自定义_脂肪签,
                                  ui.自定义_碳水化合物签, ui.自定义_膳食纤维签, ui.自定义_钠签},
                                 {ui.自定义_蛋白质框, ui.自定义_脂肪框, ui.自定义_碳水化合物框,
                                  ui.自定义_膳食纤维框, ui.自定义_钠框}};
    NutrientWidgets nutrients;
    nutrients.open = ui.营养钮;
    nutrients.strip = ui.营养签;
    nutrients.panel = ui.营养_分组框;
    nutrients.title = ui.营养_标题签;
    nutrients.amounts = {ui.营养_摄入签1, ui.营养_摄入签2, ui.营养_摄入签3, ui.营养_摄入签4,
                         ui.营养_摄入签5};
    nutrients.lows = {ui.营养_下限框1, ui.营养_下限框2, ui.营养_下限框3, ui.营养_下限框4,
                      ui.营养_下限框5};
    nutrients.highs = {ui.营养_上限框1, ui.营养_上限框2, ui.营养_上限框3, ui.营养_上限框4,
                       ui.营养_上限框5};
    nutrients.marks = {ui.营养_状态签1, ui.营养_状态签2, ui.营养_状态签3, ui.营养_状态签4,
                       ui.营养_状态签5};
    nutrients.lacking = {ui.营养_未计签1, ui.营养_未计签2, ui.营养_未计签3, ui.营养_未计签4,
                         ui.营养_未计签5};
    nutrients.saveGoals = ui.营养_保存目标钮;
    nutrients.defaultGoals = ui.营养_默认目标钮;
    nutrients.close = ui.营养_关闭钮;
    nutrients.note = ui.营养_说明签;
    nutrients_ = new NutrientPanel(context, nutrients);

    customFood_ =
        new CustomFoodPanel(context, customFood, [this] { return catalogue_->state().mealClass; });
}

void MainWindow::connectPanels() {
    // Before another user's day replaces them: the lines and the text of the user logged in
    // so far, each asked about by name and day.
    connect(login_, &Login::aboutToLogIn, this, &MainWindow::settleUnsavedWork);
    connect(login_, &Login::userChanged, profile_, &ProfilePanel::forgetFigures);
    connect(login_, &Login::loggedIn, profile_, &ProfilePanel::refreshProfileFigures);
    connect(login_, &Login::loggedIn, ledger_, &LedgerPanel::loadLedger);
    connect(login_, &Login::loggedIn, diary_, &DiaryPanel::userChanged);
    connect(login_, &Login::loggedIn, charts_, &ChartPanel::userChanged);
    connect(catalogue_, &CatalogueBrowser::addToLedgerRequested, ledger_,
            &LedgerPanel::addLedgerLine);
    connect(catalogue_, &CatalogueBrowser::listingStarted, customFood_, &CustomFoodPanel::close);
    connect(customFood_, &CustomFoodPanel::customFoodAdded, ledger_,
            &LedgerPanel::addCustomFoodLine);
    connect(ledger_, &LedgerPanel::linesRefreshed, nutrients_, &NutrientPanel::showDay);
    // The default goals follow the energy need, which a login, a profile save or a new weight
    // stores anew.
    connect(profile_, &ProfilePanel::figuresStored, nutrients_, &NutrientPanel::energyNeedChanged);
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
    // A new weight changes the figures built on the latest weight, then the ledger's labels
    // built on them; the ledger keeps its lines, saved or not.
    connect(diary_, &DiaryPanel::weightRecorded, profile_, &ProfilePanel::refreshProfileFigures);
    connect(diary_, &DiaryPanel::weightRecorded, ledger_, &LedgerPanel::figuresChanged);
    connect(ui_->日期框1, &QDateEdit::dateChanged, this, &MainWindow::currentDayChanged);
    connect(this, &MainWindow::firstActivated, catalogue_, &CatalogueBrowser::pressBreakfastTab);
    connect(this, &MainWindow::firstActivated, catalogue_, &CatalogueBrowser::readNamesSoon);
    // Once the window is up: checking the whole of a large file takes a while.
    connect(this, &MainWindow::firstActivated, this, &MainWindow::checkDatabasePages,
            Qt::QueuedConnection);
}

void MainWindow::setUpKeyboard() {
    Ui::MainWindow& ui = *ui_;
    // Tab follows the window as it is read: the name and the day along the top, then the
    // catalogue from its tabs down to its pages, then the day's lines and their save.
    QList<QWidget*> order = {ui.组合框1,   ui.按钮6,     ui.按钮15,    ui.前一天钮,
                             ui.日期框1,   ui.后一天钮,  ui.超级按钮1, ui.超级按钮2,
                             ui.超级按钮3, ui.超级按钮4, ui.超级按钮5, ui.列表框1,
                             ui.列表框2,   ui.超级按钮6, ui.编辑框2,   ui.超级按钮7};
    for (int n = 1; n <= ItemSlots::kCount; ++n) {
        order << catalogue_->itemSlot(n).add << catalogue_->itemSlot(n).list;
    }
    order << ui.按钮2 << ui.按钮3 << ui.按钮4 << ui.编辑框1 << ui.高级表格 << ui.营养钮 << ui.按钮1;
    // The nutrient panel's goals, row by row, while it is open.
    order << ui.营养_下限框1 << ui.营养_上限框1 << ui.营养_下限框2 << ui.营养_上限框2
          << ui.营养_下限框3 << ui.营养_上限框3 << ui.营养_下限框4 << ui.营养_上限框4
          << ui.营养_下限框5 << ui.营养_上限框5 << ui.营养_保存目标钮 << ui.营养_默认目标钮
          << ui.营养_关闭钮;
    for (qsizetype i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);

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
    connect(ui.前一天钮, &QPushButton::clicked, this, [this] { ui_->日期框1->stepBy(-1); });
    connect(ui.后一天钮, &QPushButton::clicked, this, [this] { ui_->日期框1->stepBy(1); });

    new FocusMark(this);
    // A new user types their name first; once someone is logged in, what they look for.
    ui.组合框1->setFocus();
    // Into the search box, where it shows: under another panel it would take the keys unseen.
    connect(login_, &Login::loggedIn, this, [this] {
        if (views_->current() == View::Calculator) ui_->编辑框2->setFocus();
    });
}

bool MainWindow::focusNextPrevChild(bool next) {
    // The diary, profile, chart and nutrient panels lie over the catalogue, whose controls stay
    // shown beneath them: those the open panel covers are passed over.
    const QList<QWidget*> panels = {ui_->信息_分组框, ui_->日记_分组框, ui_->曲线_分组框3,
                                    ui_->营养_分组框};
    const auto covered = [&](const QWidget* w) {
        for (const QWidget* panel : panels) {
            if (!panel->isVisible() || panel == w || panel->isAncestorOf(w)) continue;
            const QRect place(w->mapTo(this, QPoint(0, 0)), w->size());
            if (panel->geometry().intersects(place)) return true;
        }
        return false;
    };
    QWidget* const start = focusWidget();
    for (int tries = 0; tries < 200; ++tries) {
        if (!QWidget::focusNextPrevChild(next)) return false;
        QWidget* now = focusWidget();
        if (!now || now == start || !covered(now)) return true;
    }
    return true;
}

void MainWindow::settleUnsavedWork() {
    ledger_->settleUnsavedLines();
    diary_->settleUnsavedText();
    diary_->settleUnrecordedWeight();
    tarvelo::settleUnsavedWork(this, unsavedProfile());
    tarvelo::settleUnsavedWork(this, unsavedGoals());
}

UnsavedWork MainWindow::unsavedProfile() {
    return {[this] { return profile_->hasUnsavedProfile(); },
            [this] { return profile_->unsavedProfileQuestion(); },
            [this] { return profile_->storeProfile(); },
            [this] { return profile_->updateFailedMessage(); },
            [this] { profile_->discardUnsavedProfile(); }};
}

UnsavedWork MainWindow::unsavedGoals() {
    return {[this] { return nutrients_->hasUnsavedGoals(); },
            [this] { return nutrients_->unsavedGoalsQuestion(); },
            [this] { return nutrients_->storeGoals(); },
            [this] { return nutrients_->saveFailedMessage(); },
            [this] { nutrients_->discardUnsavedGoals(); }};
}

void MainWindow::watchTheDay() {
    const QDate today = clock::today();
    if (today == knownToday_) return;
    const QDate before = knownToday_;
    knownToday_ = today;
    // A date box the user set to another day stays there; the move asks about unsaved work
    // as any change of day does.
    if (ui_->日期框1->date() == before) ui_->日期框1->setDate(today);
}

bool MainWindow::settleBeforeClosing() {
    // Closing lets unsaved work go by itself: nothing to do for 不保存.
    const UnsavedWork unsaved[] = {
        {[this] { return ledger_->hasUnsavedChanges(); },
         [this] { return ledger_->unsavedQuestion(); },
         [this] { return ledger_->saveLedger(); },
         [this] { return ledger_->saveFailedMessage(); },
         {}},
        {[this] { return diary_->hasUnsavedText(); },
         [this] { return diary_->unsavedQuestion(); },
         [this] { return diary_->storeText(); },
         [this] { return diary_->saveFailedMessage(); },
         {}},
        // A weight that cannot be recorded was told why; the window stays open with it.
        {[this] { return diary_->hasUnrecordedWeight(); },
         [this] { return diary_->unrecordedWeightQuestion(); },
         [this] { return diary_->recordWeight() ? SaveStep::Stored : SaveStep::Cancelled; },
         [] { return QString(); },
         {}},
        unsavedProfile(),
        unsavedGoals(),
    };
    const QStringList answers = {QStringLiteral("保存"), QStringLiteral("不保存"),
                                 QStringLiteral("取消")};
    for (const UnsavedWork& work : unsaved) {
        if (!work.there()) continue;
        const int answer = askQuestion(this, work.question(), answers);
        if (answer == 2) return false;
        if (answer == 1) continue;
        switch (work.save()) {
            case SaveStep::Stored:
            case SaveStep::TookStored:
                break;
            case SaveStep::Failed:
                showMessage(this, work.failed());
                return false;
            case SaveStep::Cancelled:
                return false;  // the window stays open with the work in it
        }
    }
    return true;
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (settleBeforeClosing()) {
        event->accept();
    } else {
        event->ignore();
    }
}

void MainWindow::currentDayChanged(const QDate& date) {
    // The ledger's unsaved lines are settled and its day loaded first, then the diary's
    // text, calendar and day lines follow.
    ledger_->loadLedger();
    diary_->dayChanged(date);
    charts_->dayChanged();
}

MainWindow::~MainWindow() = default;

void MainWindow::openDatabase(const QString& path) {
    db_.setJournalQuestion([](const QString& file) {
        const QString question =
            QStringLiteral(
                "数据库文件“%"
                "1”旁有一个日志文件，是一次中断的保存留下的，但无法确定它属于这个文件。\n"
                "放回：撤销那次中断的保存，文件回到保存前的样子（日志文件若属于别的文件，会损坏此文"
                "件）。\n"
                "移开：文件保持现在的样子，日志文件改名保存在旁边。")
                .arg(file);
        return askQuestion(nullptr, question, {QStringLiteral("移开"), QStringLiteral("放回")}) ==
               0;
    });
    // The program's own place makes its file without a word at the first start; a file the
    // settings name may be on a disk that is not mounted, so its making is asked about.
    if (settings_.databasePath.isEmpty()) {
        db_.setCreationQuestion({});
    } else {
        db_.setCreationQuestion([](const QString& file) {
            const QString question =
                QStringLiteral(
                    "设置文件 tarvelo.ini 所指的数据库文件“%1”不存在。\n"
                    "它若在一块还没有接上的磁盘上，请选“不创建”，接上磁盘后再启动程序。\n"
                    "创建：在这个位置新建一个数据库文件，其中只有程序自带的食物和运动资料。")
                    .arg(file);
            return askQuestion(nullptr, question,
                               {QStringLiteral("不创建"), QStringLiteral("创建")}) == 1;
        });
    }
    db_.openDatabase(path);
    // A file opened for writing is copied before anything is written to it.
    if (db_.isOpen() && db_.openProblem().isEmpty()) makeTodaysBackup();
    // Busy or damaged in use: said when it happens, beside the action's own message.
    db_.setTroubleReporter([this](const QString& text) { showMessage(this, text); });
    if (!db_.openNotice().isEmpty()) {
        showMessage(nullptr, QStringLiteral("数据库文件“%1”：%2。").arg(path, db_.openNotice()));
    }
    if (db_.openProblem().isEmpty()) return;
    if (db_.isOpen()) {
        showMessage(nullptr, QStringLiteral("数据库文件“%1”：%2。").arg(path, db_.openProblem()));
        return;
    }
    QString text =
        QStringLiteral("无法使用数据库文件“%1”：%2。\n程序将照常打开，但不会显示或保存任何数据")
            .arg(path, db_.openProblem());
    if (!db_.missing()) {
        text += QStringLiteral("，该文件保持原样未被改动。");
    } else if (!settings_.databasePath.isEmpty()) {
        text += QStringLiteral(
            "。请检查设置文件 tarvelo.ini 中 [database] path 所写的路径，或接上文件所在的磁盘后"
            "再启动程序。");
    } else {
        text += u'。';
    }
    showMessage(nullptr, text);
}

void MainWindow::makeTodaysBackup() {
    ProgressShown progress(nullptr, QStringLiteral("正在做今天的自动备份……"));
    const DailyBackup backup =
        makeDailyBackup(db_.handle(), db_.path(), clock::today(), progress.callback());
    // A copy found damaged says the file is: the check of the whole file tells that, and how
    // it may be mended.
    if (!backup.problem.isEmpty() && !backup.damaged) {
        showMessage(nullptr, QStringLiteral("今天的自动备份没有做成：%1。\n数据库文件没有受影响，"
                                            "下次启动时会再试。")
                                 .arg(backup.problem));
    }
    if (!backup.keptAside.isEmpty()) {
        showMessage(nullptr,
                    QStringLiteral("今天的自动备份比以前的备份少了用户或天数。以前的备份没有按时"
                                   "删除，另外保留为：\n%1")
                        .arg(backup.keptAside.join(u'\n')));
    }
}

void MainWindow::checkDatabasePages() {
    db_.startPageCheck(
        [this](const QString& problem) {
            // Told on the window's own thread, whatever the user is doing there.
            QMetaObject::invokeMethod(
                this, [this, problem] { reportDamage(problem); }, Qt::QueuedConnection);
        },
        [this] {
            QMetaObject::invokeMethod(
                this, [this] { addMissingIndexes(db_); }, Qt::QueuedConnection);
        });
}

void MainWindow::reportDamage(const QString& problem) {
    if (!db_.indexesMendable()) {
        db_.markDamaged(problem);  // the trouble reporter tells the user
        return;
    }
    const QString path = db_.path();
    const QString question =
        QStringLiteral(
            "检查数据库文件“%1”时发现：%2。\n"
            "索引是程序查找记录用的目录，数据表里的记录都在；但目录与数据表对不上时，有的记录"
            "会查不到（例如某天的日记显示为空），保存时还会重复写入。在修好之前，程序不向这个文"
            "件写入任何内容。\n\n"
            "重建索引：先把文件原样另存一份副本放在它旁边，再按数据表重建索引，然后重新检查整个"
            "文件。\n"
            "不重建：文件保持原样，此后的修改都无法保存。\n\n"
            "现在重建索引吗？")
            .arg(path, problem);
    if (askQuestion(this, question, {QStringLiteral("重建索引"), QStringLiteral("不重建")}) != 0) {
        db_.markDamaged(QStringLiteral("%1；索引没有重建，下次启动时会再次询问").arg(problem));
        return;
    }
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const IndexRebuild rebuilt = db_.rebuildIndexes();
    QGuiApplication::restoreOverrideCursor();
    if (!rebuilt.done) {
        const QString copy =
            rebuilt.copy.isEmpty()
                ? QString()
                : QStringLiteral("（重建前另存的副本“%1”已保留）").arg(rebuilt.copy);
        db_.markDamaged(QStringLiteral("%1；重建索引没有成功：%2，文件保持原样%3")
                            .arg(problem, rebuilt.problem, copy));
        return;
    }
    showMessage(this,
                QStringLiteral("数据库文件“%1”的索引已重建，重新检查整个文件完好，修改可以照常"
                               "保存。\n重建前的文件已原样另存为“%2”。")
                    .arg(path, rebuilt.copy));
    addMissingIndexes(db_);  // as for any file found sound
}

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
        w->setPalette(palette);
        setBackground(w, gradient);
    }
    for (QWidget* w : {ui.左边, ui.右边, ui.底边}) setBackground(w, kFrameColour);
    setBackground(this, kWindowColour);
    // The panels of the views lie over the calculator view, so they paint their own
    // (window-coloured) background; everything else inherits the window palette.
    for (QWidget* w : {static_cast<QWidget*>(ui.日记_分组框), static_cast<QWidget*>(ui.信息_分组框),
                       static_cast<QWidget*>(ui.曲线_分组框3), static_cast<QWidget*>(ui.工具条1)}) {
        setBackground(w, kWindowColour);
    }
    // A tool bar paints its own panel; only a style sheet makes it take the window colour.
    ui.工具条1->setStyleSheet(
        QStringLiteral("QToolBar { background: %1; border: none; }").arg(kWindowColour.name()));
}

void MainWindow::putPanelTitlesInFrames() {
    // The panels' titles stand in their frame's top line, as a frame's caption does, rather
    // than above the frame where they would crowd the toolbar's captions. Each keeps the
    // background its panel gave it.
    Ui::MainWindow& ui = *ui_;
    for (QGroupBox* box : {ui.信息_分组框, ui.日记_分组框, ui.曲线_分组框3, ui.记录体重_分组框4}) {
        const QString background = box->palette().color(QPalette::Window).name();
        box->setProperty("panel", true);
        box->setStyleSheet(
            QStringLiteral("QGroupBox[panel=\"true\"] { background: %2; border: 1px solid %1;"
                           " border-radius: 4px; margin-top: 9px; }"
                           "QGroupBox[panel=\"true\"]::title { subcontrol-origin: margin;"
                           " subcontrol-position: top left; left: 10px; padding: 0 4px;"
                           " background: %2; }")
                .arg(kFrameColour.lighter(160).name(), background));
    }
}

// ---------------------------------------------------------------- toolbar

void MainWindow::toggleProfilePanel() {
    profile_->toggle();
}

void MainWindow::openDiaryPanel() {
    diary_->open();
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
    openOver(new AboutWindow(settings_, db_.path(), this));
}

// ---------------------------------------------------------------- data

namespace {

QString documentsFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

const QString kDatabaseFilter = QStringLiteral("纤程簿数据库 (*.db);;所有文件 (*)");

// A user's name as a part of a file name: without the characters file systems refuse.
QString fileNamePart(QString name) {
    static const QRegularExpression refused(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f]"));
    return name.replace(refused, QStringLiteral("_"));
}

}  // namespace

QString MainWindow::unsavedWorkNote() const {
    if (!ledger_->hasUnsavedChanges() && !diary_->hasUnsavedText()) return {};
    return QStringLiteral("\n窗口中还没有保存的内容不在其中。");
}

void MainWindow::backUpDatabase() {
    if (!db_.isOpen()) {
        showMessage(this, QStringLiteral("没有打开可用的数据库文件，无法备份。"));
        return;
    }
    const QString suggested =
        QDir(documentsFolder())
            .filePath(QStringLiteral("纤程簿备份-%1.db").arg(clock::today().toString(Qt::ISODate)));
    const QString target =
        chooseFileToSave(this, QStringLiteral("备份"), suggested, kDatabaseFilter);
    if (target.isEmpty()) return;
    if (QFileInfo(target).absoluteFilePath() == QFileInfo(db_.path()).absoluteFilePath()) {
        showMessage(this, QStringLiteral("备份不能存到正在使用的数据库文件上，请另选一个文件名。"));
        return;
    }
    CopyResult copied;
    {
        ProgressShown progress(this, QStringLiteral("正在备份……"));
        copied = copyDatabase(db_.handle(), target, progress.callback());
    }
    if (copied.copyUnsound) {
        showMessage(this, QStringLiteral("备份失败：做好的副本检查没有通过（%1），没有留下副本。\n"
                                         "数据库文件本身可能已损坏。")
                              .arg(copied.problem));
    } else if (!copied.problem.isEmpty()) {
        showMessage(this, failedBecause(QStringLiteral("备份失败"), copied.problem) +
                              QStringLiteral("\n没有留下不完整的备份文件。"));
    } else {
        showMessage(
            this, QStringLiteral("备份完成，副本已检查完好：\n%1").arg(target) + unsavedWorkNote());
    }
}

void MainWindow::restoreDatabase() {
    const QString path = db_.path();
    if (path.isEmpty()) return;
    // What the window holds is stored or let go first, as before a change of day.
    settleUnsavedWork();
    const QString chosen =
        chooseFileToOpen(this, QStringLiteral("恢复"), documentsFolder(), kDatabaseFilter);
    if (chosen.isEmpty()) return;
    RestoreCandidate candidate;
    {
        ProgressShown progress(this, QStringLiteral("正在检查所选的备份……"));
        candidate = stageRestore(chosen, path, progress.callback());
    }
    if (!candidate.problem.isEmpty()) {
        showMessage(this, QStringLiteral("无法用“%1”恢复：%2。\n当前的数据库文件没有任何改动。")
                              .arg(chosen, candidate.problem));
        return;
    }
    const QString question =
        QStringLiteral(
            "所选的备份“%1”检查完好，其中有：%2。\n\n"
            "恢复后，程序使用的将是这个备份中的内容；当前的数据库文件会原样另存为"
            "“%3.before-restore-日期时间”，放在它旁边。\n\n现在恢复吗？")
            .arg(chosen, describeContents(candidate.contents), QFileInfo(path).fileName());
    if (askQuestion(this, question, {QStringLiteral("取消"), QStringLiteral("恢复")}) != 1) {
        discardStaged(candidate);
        return;
    }
    const RestoreOutcome outcome = putInPlace(db_, candidate);
    reloadFromFile();
    if (!outcome.done) {
        const QString kept =
            outcome.safetyCopy.isEmpty()
                ? QStringLiteral("数据库文件保持原样。")
                : QStringLiteral("恢复前的文件已另存为“%1”。").arg(outcome.safetyCopy);
        showMessage(this,
                    failedBecause(QStringLiteral("恢复失败"), outcome.problem) + u'\n' + kept);
        return;
    }
    showMessage(this, QStringLiteral("已用“%1”恢复。\n恢复前的数据库文件已另存为“%2”。")
                          .arg(chosen, outcome.safetyCopy));
}

void MainWindow::reloadFromFile() {
    // The user logged in goes on where the file knows them; otherwise nobody is logged in.
    const QString user = session_.user();
    if (session_.loggedIn() && userNames(db_).contains(user)) {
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
    checkDatabasePages();
}

void MainWindow::exportToCsv() {
    if (!db_.isOpen()) {
        showMessage(this, QStringLiteral("没有打开可用的数据库文件，无法导出。"));
        return;
    }
    const FileContents contents = readContents(db_.handle());
    ExportDialog dialog(session_.loggedIn() ? session_.user() : QString(), contents.firstDay,
                        contents.lastDay, this);
    placeOver(&dialog);
    if (dialog.exec() != QDialog::Accepted) return;
    const ExportChoice choice = dialog.choice();
    const QString folder = chooseFolder(this, QStringLiteral("导出 CSV"), documentsFolder());
    if (folder.isEmpty()) return;
    const QString who = choice.user.isEmpty() ? QString() : fileNamePart(choice.user) + u'-';
    const QString day = clock::today().toString(Qt::ISODate);
    const QDir into(folder);
    const QString linesPath =
        into.filePath(QStringLiteral("纤程簿-%1饮食和运动-%2.csv").arg(who, day));
    const QString daysPath =
        into.filePath(QStringLiteral("纤程簿-%1每日记录-%2.csv").arg(who, day));
    if (QFileInfo::exists(linesPath) || QFileInfo::exists(daysPath)) {
        const QString question =
            QStringLiteral("文件夹“%1”中已有同名的导出文件：\n%2\n%3\n要替换它们吗？")
                .arg(folder, QFileInfo(linesPath).fileName(), QFileInfo(daysPath).fileName());
        if (askQuestion(this, question, {QStringLiteral("取消"), QStringLiteral("替换")}) != 1)
            return;
    }
    ExportResult exported;
    {
        ProgressShown progress(this, QStringLiteral("正在导出……"));
        exported = exportCsv(db_, choice, linesPath, daysPath, progress.callback());
    }
    if (!exported.problem.isEmpty()) {
        showMessage(this, failedBecause(QStringLiteral("导出失败"), exported.problem));
        return;
    }
    showMessage(this, QStringLiteral("已导出 %1 条饮食和运动记录、%2 天的日记：\n%3\n%4")
                              .arg(exported.lines)
                              .arg(exported.days)
                              .arg(linesPath, daysPath) +
                          unsavedWorkNote());
}

QIcon MainWindow::programIcon() {
    return QIcon(QStringLiteral(":/art/tarvelo.svg"));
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
    openWebAddress(QUrl(address));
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
    if (watched == ui_->最小化钮 && leftPress) {
        showMinimized();
        return true;
    }
    if (watched == ui_->关闭钮 && leftPress) {
        if (!settleBeforeClosing()) return true;
        db_.close();  // the program ends at once, past every destructor
        endProgram();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

bool MainWindow::event(QEvent* event) {
    // The first activation normally follows the first show at once; where no window
    // manager ever activates the window, its first show stands in for it.
    if ((event->type() == QEvent::WindowActivate || event->type() == QEvent::Show) && !activated_) {
        activated_ = true;
        if (event->type() == QEvent::Show) {
            // The show is still under way: what the activation does waits until the window
            // is on the screen.
            QMetaObject::invokeMethod(this, &MainWindow::firstActivated, Qt::QueuedConnection);
        } else {
            emit firstActivated();
        }
    }
    return QWidget::event(event);
}

}  // namespace tarvelo
