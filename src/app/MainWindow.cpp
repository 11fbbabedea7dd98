#include "app/MainWindow.h"

#include <QCalendarWidget>
#include <QCloseEvent>
#include <QDialog>
#include <QGuiApplication>
#include <QIcon>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <functional>

#include "app/AboutWindow.h"
#include "app/HelpWindow.h"
#include "app/Login.h"
#include "catalogue/CatalogueBrowser.h"
#include "catalogue/CustomFoodPanel.h"
#include "charts/ChartPanel.h"
#include "data/Clock.h"
#include "data/Schema.h"
#include "diary/DiaryPanel.h"
#include "ledger/DaySummaryPanel.h"
#include "ledger/LedgerPanel.h"
#include "profile/ProfilePanel.h"
#include "ui/Colours.h"
#include "ui/Controls.h"
#include "ui/DesktopLinks.h"
#include "ui/Fonts.h"
#include "ui/ImageButton.h"
#include "ui/Messages.h"
#include "ui/PanelContext.h"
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
    ledger_->loadLedger();
    session_.logOut();
    connectPanels();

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
}

void MainWindow::createPanels() {
    Ui::MainWindow& ui = *ui_;
    views_ = new Views({ui.信息_分组框, ui.日记_分组框, ui.曲线_分组框3}, this);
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
    catalogue.foodTabs = {ui.超级按钮1, ui.超级按钮2, ui.超级按钮3, ui.超级按钮4};
    catalogue.exerciseTab = ui.超级按钮5;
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
    charts_ = new ChartPanel(context, {ui.曲线图控件1, ui.曲线图控件2, ui.按钮11, ui.按钮12});

    CustomFoodWidgets customFood{ui.分组框2,
                                 ui.标签4,
                                 ui.编辑框3,
                                 ui.编辑框4,
                                 ui.编辑框6,
                                 ui.按钮5,
                                 {ui.标签10, ui.标签11, ui.标签12, ui.标签13, ui.标签14}};
    customFood_ = new CustomFoodPanel(context, customFood,
                                      [this] { return catalogue_->state().currentMealClass; });
}

void MainWindow::connectPanels() {
    // Before another user's day replaces them: the lines and the text of the user logged in
    // so far, each asked about by name and day.
    connect(login_, &Login::aboutToLogIn, this, [this] {
        ledger_->settleUnsavedLines();
        diary_->settleUnsavedText();
        diary_->settleUnrecordedWeight();
    });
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
    // Once the window is up: checking the whole of a large file takes a while.
    connect(this, &MainWindow::firstActivated, this, &MainWindow::checkDatabasePages,
            Qt::QueuedConnection);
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
