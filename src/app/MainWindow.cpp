#include "app/MainWindow.h"

#include <QDialog>
#include <QIcon>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QScreen>
#include <QWindow>
#include <algorithm>

#include "app/AboutWindow.h"
#include "app/HelpWindow.h"
#include "app/Login.h"
#include "catalogue/CatalogueBrowser.h"
#include "catalogue/CustomFoodPanel.h"
#include "charts/ChartPanel.h"
#include "data/Clock.h"
#include "data/Schema.h"
#include "diary/DiaryPanel.h"
#include "ledger/LedgerPanel.h"
#include "profile/ProfilePanel.h"
#include "ui/Colours.h"
#include "ui/Controls.h"
#include "ui/ImageButton.h"
#include "ui/PanelContext.h"
#include "ui/Services.h"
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

    applyFormFonts();
    applyFrameColours();
    blendIntoWindow();
    openDatabase(databasePath);
    ui_->日期框1->setDate(clock::today());  // the day the ledger shows and saves

    // The panels, each a QObject child of the window, and the work that crosses them.
    const PanelContext context{*ui_, db_, session_, this};
    ledger_ = new LedgerPanel(context);
    ledger_->loadLedger();
    profile_ = new ProfilePanel(context);
    login_ = new Login(context);
    catalogue_ = new CatalogueBrowser(context);
    diary_ = new DiaryPanel(context);
    charts_ = new ChartPanel(context);
    auto* customFood =
        new CustomFoodPanel(context, [this] { return catalogue_->state().currentMealClass; });
    session_.logOut();
    connect(login_, &Login::userChanged, profile_, &ProfilePanel::forgetFigures);
    connect(login_, &Login::loggedIn, profile_, &ProfilePanel::refreshProfileFigures);
    connect(login_, &Login::loggedIn, ledger_, &LedgerPanel::loadLedger);
    connect(login_, &Login::loggedIn, diary_, &DiaryPanel::userChanged);
    connect(login_, &Login::loggedIn, charts_, &ChartPanel::userChanged);
    connect(catalogue_, &CatalogueBrowser::addToLedgerRequested, ledger_,
            &LedgerPanel::addLedgerLine);
    connect(customFood, &CustomFoodPanel::customFoodAdded, ledger_,
            &LedgerPanel::addCustomFoodLine);
    connect(diary_, &DiaryPanel::opening, ledger_, &LedgerPanel::loadDiaryLedger);
    connect(ledger_, &LedgerPanel::daySummaryMade, diary_, &DiaryPanel::appendToDiary);
    // A new weight changes the figures built on the latest weight, then the ledger's labels
    // built on them; the ledger keeps its lines, saved or not.
    connect(diary_, &DiaryPanel::weightRecorded, profile_, &ProfilePanel::refreshProfileFigures);
    connect(diary_, &DiaryPanel::weightRecorded, ledger_,
            [this] { ledger_->refreshLedgerTotals(BasalFigure::EnergyRequirement); });
    connect(this, &MainWindow::firstActivated, catalogue_, &CatalogueBrowser::pressBreakfastTab);
    // Once the window is up: reading every page of a large file takes a while.
    connect(this, &MainWindow::firstActivated, this, &MainWindow::checkDatabasePages,
            Qt::QueuedConnection);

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

MainWindow::~MainWindow() = default;

void MainWindow::openDatabase(const QString& path) {
    db_.openDatabase(path);
    // Busy or damaged in use: said when it happens, beside the action's own message.
    db_.setTroubleReporter([this](const QString& text) { showMessage(this, text); });
    if (!db_.openProblem().isEmpty()) {
        const QString text =
            db_.isOpen()
                ? QStringLiteral("数据库文件“%1”：%2。").arg(path, db_.openProblem())
                : QStringLiteral(
                      "无法使用数据库文件“%1”：%2。\n程序将照常打开，但不会显示或保存任何数据，"
                      "该文件保持原样未被改动。")
                      .arg(path, db_.openProblem());
        showMessage(nullptr, text);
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
    db_.markDamaged(problem);  // the trouble reporter tells the user
}

void MainWindow::applyFormFonts() {
    // Set here rather than by a style sheet on the window: a style sheet makes every control
    // of the form go through the style sheet machinery (and its faces) when it is polished.
    struct FormFont {
        const char* family;
        int pixels;
        bool bold;
        std::initializer_list<QWidget*> controls;
    };
    Ui::MainWindow& ui = *ui_;
    const FormFont fonts[] = {
        {"SimSun", 14, true, {ui.标题签}},
        {"SimHei", 14, true, {ui.最小化钮, ui.关闭钮}},
        {"SimSun", 16, false, {ui.列表框1, ui.标签15, ui.标签17, ui.透明标签1}},
        {"SimSun", 16, true, {ui.透明标签2, ui.透明标签3, ui.透明标签4}},
        {"SimSun", 14, false, {ui.标签7,       ui.标签6,       ui.标签9,       ui.标签8,
                               ui.减肥_标签16, ui.减肥_标签12, ui.减肥_标签1,  ui.减肥_标签2,
                               ui.减肥_标签11, ui.减肥_标签14, ui.减肥_标签3,  ui.减肥_标签4,
                               ui.减肥_标签5,  ui.减肥_标签7,  ui.减肥_标签17, ui.减肥_标签19,
                               ui.减肥_标签21, ui.减肥_标签24, ui.减肥_标签18, ui.减肥_标签20,
                               ui.减肥_标签10, ui.减肥_标签22, ui.减肥_标签9,  ui.减肥_标签6,
                               ui.减肥_标签8,  ui.标签16,      ui.体重_标签,   ui.体重_标签1,
                               ui.标签10,      ui.标签11,      ui.标签12,      ui.标签13,
                               ui.标签14,      ui.列表框2}},
    };
    const auto faceOf = [](const FormFont& font) {
        QFont face(QString::fromUtf8(font.family));
        face.setPixelSize(font.pixels);
        face.setBold(font.bold);
        return face;
    };
    for (const FormFont& font : fonts) {
        for (QWidget* control : font.controls) control->setFont(faceOf(font));
    }
    // The group box's caption only: a font set on a widget passes to its children, whose
    // own text keeps the application font.
    for (QWidget* child : ui.分组框3->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->testAttribute(Qt::WA_SetFont)) child->setFont(QApplication::font());
    }
    ui.分组框3->setFont(faceOf({"SimSun", 16, false, {}}));

    for (QWidget* w : {static_cast<QWidget*>(ui.标题签), static_cast<QWidget*>(ui.最小化钮),
                       static_cast<QWidget*>(ui.关闭钮)}) {
        QPalette palette = w->palette();
        palette.setColor(QPalette::WindowText, Qt::white);
        w->setPalette(palette);
    }
}

void MainWindow::applyFrameColours() {
    // The title runs from the dark frame colour under its white caption on the left to the
    // window colour on the right.
    QLinearGradient gradient(1, 0, 0, 0);
    gradient.setCoordinateMode(QGradient::ObjectBoundingMode);
    gradient.setColorAt(0, kWindowColour);
    gradient.setColorAt(1, kFrameColour);
    for (QWidget* w : {static_cast<QWidget*>(ui_->标题签), static_cast<QWidget*>(ui_->最小化钮),
                       static_cast<QWidget*>(ui_->关闭钮)}) {
        setBackground(w, gradient);
    }
    for (QWidget* w : {ui_->左边, ui_->右边, ui_->底边}) setBackground(w, kFrameColour);
    setBackground(this, kWindowColour);
}

void MainWindow::blendIntoWindow() {
    // Panels lie over the calculator view, so they paint their own (window-coloured)
    // background; everything else inherits the window palette.
    for (QWidget* w :
         {static_cast<QWidget*>(ui_->分组框2), static_cast<QWidget*>(ui_->日记_分组框),
          static_cast<QWidget*>(ui_->信息_分组框), static_cast<QWidget*>(ui_->曲线_分组框3),
          static_cast<QWidget*>(ui_->工具条1)}) {
        setBackground(w, kWindowColour);
    }
    for (QWidget* w :
         {static_cast<QWidget*>(ui_->记录体重_分组框4), static_cast<QWidget*>(ui_->体重_标签),
          static_cast<QWidget*>(ui_->体重_标签1)}) {
        setBackground(w, Qt::white);
    }
    for (ImageButton* b : {ui_->超级按钮1, ui_->超级按钮2, ui_->超级按钮3, ui_->超级按钮4,
                           ui_->超级按钮5, ui_->超级按钮6, ui_->超级按钮7}) {
        b->setStateColours(kWindowColour);
    }
    // A tool bar paints its own panel; only a style sheet makes it take the window colour.
    ui_->工具条1->setStyleSheet(
        QStringLiteral("QToolBar { background: %1; border: none; }").arg(kWindowColour.name()));
}

// ---------------------------------------------------------------- toolbar

void MainWindow::toggleProfilePanel() {
    charts_->close();  // they stand in the diary view, which the profile panel replaces
    profile_->toggle();
}

void MainWindow::openDiaryPanel() {
    diary_->open();
}

void MainWindow::showCalculator() {
    charts_->close();
    ui_->日记_分组框->hide();
    ui_->信息_分组框->hide();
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
    openOver(new AboutWindow(settings_, this));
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
        showMessage(
            this, QStringLiteral("尚未设置网址：请在设置文件 tarvelo.ini 的 [web] site 中填写。"));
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
