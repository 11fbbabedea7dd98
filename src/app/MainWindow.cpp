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
#include "data/Clock.h"
#include "data/DateKey.h"
#include "ledger/LedgerPanel.h"
#include "profile/ProfilePanel.h"
#include "ui/Colours.h"
#include "ui/Controls.h"
#include "ui/ImageButton.h"
#include "ui/Services.h"
#include "ui_MainWindow.h"

namespace tarvelo {

namespace {
const QColor kWindowColour = fromColorRef(0x00E8E5CA);  // RGB 202, 229, 232
const QColor kFrameColour = fromColorRef(0x006B6700);   // RGB 0, 103, 107

void setBackground(QWidget* widget, const QBrush& brush) {
    QPalette palette = widget->palette();
    palette.setBrush(QPalette::Window, brush);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}
}  // namespace

MainWindow::MainWindow(const Settings& settings, const QString& databasePath, QWidget* parent)
    : QWidget(parent), ui_(std::make_unique<Ui::MainWindow>()), settings_(settings) {
    ui_->setupUi(this);
    setWindowFlag(Qt::FramelessWindowHint);
    setFixedSize(980, 605);
    move(50, 50);
    setWindowIcon(programIcon());
    // The minimise and close labels lie over the title's right end: a long greeting ends in
    // "…" before them (hovering shows it whole).
    ui_->标题签->setContentsMargins(0, 0, ui_->标题签->width() - ui_->最小化钮->x() + 4, 0);

    // The form's style sheet sets palettes when a widget is polished; polish everything
    // first so the colours set below are the ones that stay.
    ensurePolished();
    for (QWidget* child : findChildren<QWidget*>()) child->ensurePolished();

    applyFrameColours();
    blendIntoWindow();
    openDatabase(databasePath);
    createItemSlots();
    ui_->日期框1->setDate(clock::today());  // the day the ledger shows and saves
    const PanelContext context{*ui_, db_, session_, this};
    ledger_ = new LedgerPanel(context);
    ledger_->loadLedger();
    profile_ = new ProfilePanel(*this);
    new Login(*this);  // owned as a QObject child
    catalogue_ = new CatalogueBrowser(*this);
    auto* customFood = new CustomFoodPanel(context, [this] { return state_.currentMealClass; });
    connect(catalogue_, &CatalogueBrowser::addToLedgerRequested, ledger_,
            &LedgerPanel::addLedgerLine);
    connect(customFood, &CustomFoodPanel::customFoodAdded, ledger_,
            &LedgerPanel::addCustomFoodLine);
    catalogue_->fillFoodCategories();
    state_.currentUser = kLoggedOut;
    session_.logOut();

    for (QWidget* w : {static_cast<QWidget*>(ui_->标题签), static_cast<QWidget*>(ui_->最小化钮),
                       static_cast<QWidget*>(ui_->关闭钮)}) {
        w->installEventFilter(this);
    }
    const std::array actions = {ui_->actionProfile, ui_->actionDiary, ui_->actionCalculator,
                                ui_->actionHelp,    ui_->actionForum, ui_->actionWebsite,
                                ui_->actionAbout};
    for (int i = 0; i < static_cast<int>(actions.size()); ++i) {
        connect(actions[i], &QAction::triggered, this, [this, i] { onToolbar(i); });
    }
}

MainWindow::~MainWindow() = default;

void MainWindow::openDatabase(const QString& path) {
    db_.openDatabase(path);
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

void MainWindow::createItemSlots() {
    const int left = ui_->标签1->x();
    for (int n = 1; n <= kSlotCount; ++n) {
        ItemSlot slot;
        slot.name = copyControl(ui_->标签1);
        slot.energy = copyControl(ui_->标签5);
        slot.frame = copyControl(ui_->分组框1);
        slot.add = copyControl(ui_->超级按钮9);
        slot.list = copyControl(ui_->超级按钮10);

        const int x = n % 2 == 1 ? left : left + 200;
        const int row = n % 2 == 1 ? n - 1 : n - 2;
        moveControl(slot.name, x, ui_->标签1->y() + 30 * row);
        moveControl(slot.energy, x, ui_->标签5->y() + 30 * row);
        moveControl(slot.frame, x - 16, ui_->分组框1->y() + 30 * row);
        moveControl(slot.add, x + 104, ui_->超级按钮9->y() + 30 * row);
        moveControl(slot.list, x + 104, ui_->超级按钮10->y() + 30 * row);

        // Copies stand where their templates stand in the stacking order: above the
        // frame, beneath the panels that cover the catalogue.
        slot.name->stackUnder(ui_->标签1);
        slot.energy->stackUnder(ui_->标签5);
        slot.frame->stackUnder(ui_->分组框1);
        slot.add->stackUnder(ui_->超级按钮9);
        slot.list->stackUnder(ui_->超级按钮10);
        // The add button covers the right end of the name label: long names end in "…"
        // before it instead of running under it.
        slot.name->setContentsMargins(0, 0, std::max(0, slot.name->width() - 104), 0);

        for (QWidget* w : {static_cast<QWidget*>(slot.name), static_cast<QWidget*>(slot.energy),
                           static_cast<QWidget*>(slot.frame)}) {
            setBackground(w, kWindowColour);
        }
        slot.add->setStateColours(kWindowColour);
        slot.list->setStateColours(kWindowColour);

        setTag(slot.name, n);
        setTag(slot.energy, n + 30);
        setTag(slot.add, n + 10);
        setTag(slot.list, n + 40);

        connect(slot.add, &QAbstractButton::clicked, this,
                [this, b = slot.add] { emit slotAddPressed(tagOf(b).toInt() - 10); });
        connect(slot.list, &QAbstractButton::clicked, this,
                [this, b = slot.list] { emit slotListPressed(tagOf(b).toInt() - 40); });
        slot.name->installEventFilter(this);

        for (QWidget* w : {static_cast<QWidget*>(slot.frame), static_cast<QWidget*>(slot.name),
                           static_cast<QWidget*>(slot.energy), static_cast<QWidget*>(slot.add),
                           static_cast<QWidget*>(slot.list)}) {
            w->show();
        }
        slots_[n - 1] = slot;
    }
}

void MainWindow::onToolbar(int index) {
    switch (index) {
        case 0:
            toggleProfilePanel();
            break;
        case 1:
            showDiaryPanel();
            break;
        case 2:
            ui_->日记_分组框->hide();
            ui_->信息_分组框->hide();
            break;
        case 3:
            openOver(new HelpWindow(this));
            break;
        case 4:
            openWebPage(settings_.forumAddress());
            break;
        case 5:
            openWebPage(settings_.webSite);
            break;
        case 6:
            openOver(new AboutWindow(settings_, this));
            break;
        default:
            break;
    }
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

void MainWindow::toggleProfilePanel() {
    if (!ui_->信息_分组框->isHidden()) {
        ui_->信息_分组框->hide();
        return;
    }
    ui_->日记_分组框->hide();
    ui_->信息_分组框->move(8, 88);
    ui_->信息_分组框->show();
    ui_->信息_分组框->raise();

    ui_->减肥_单选框1->setChecked(true);
    ui_->减肥_组合框1->setCurrentIndex(3);
    ui_->减肥_组合框2->setCurrentIndex(0);
    if (state_.currentUser == kLoggedOut) return;
    profile_->fillOnOpening();
}

void MainWindow::showDiaryPanel() {
    if (state_.currentUser == kLoggedOut) {
        showMessage(this, QStringLiteral("请先登陆本系统"));
        return;
    }
    ui_->信息_分组框->hide();
    ui_->日记_分组框->move(8, 80);
    ui_->日记_分组框->show();
    ui_->日记_分组框->raise();
    ledger_->loadDiaryLedger();

    RecordSet day = db_.runQuery("SELECT * FROM 日记 WHERE 日期 = ? AND 名字 = ?",
                                 {toDateKey(clock::now()), state_.currentUser});
    day.moveFirst();
    ui_->日记_编辑框->setPlainText(day.text(u"日记"));
    ui_->体重_编辑框->setText(day.text(u"最新体重"));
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
    // A name label answers a whole click, on its release: Qt closes tips at every press and
    // release, so a tip shown at the press would be gone before it was seen.
    const bool leftRelease =
        event->type() == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton;
    if (leftPress || leftRelease) {
        for (const ItemSlot& slot : slots_) {
            if (watched != slot.name) continue;
            if (leftRelease && slot.name->rect().contains(mouse->position().toPoint())) {
                emit slotNameClicked(tagOf(slot.name).toInt(), mouse->globalPosition().toPoint());
            }
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool MainWindow::event(QEvent* event) {
    // The first activation normally follows the first show at once; where no window
    // manager ever activates the window, its first show stands in for it.
    if ((event->type() == QEvent::WindowActivate || event->type() == QEvent::Show) && !activated_) {
        activated_ = true;
        emit firstActivated();
    }
    return QWidget::event(event);
}

}  // namespace tarvelo
