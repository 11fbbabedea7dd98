#include "ledger/LedgerPanel.h"

#include <QLabel>
#include <QPushButton>

#include "data/Database.h"
#include "data/DiaryRow.h"
#include "data/Session.h"
#include "data/WriteFailure.h"
#include "day/LedgerTableModel.h"
#include "day/MealClasses.h"
#include "profile/UserFigures.h"
#include "ui/Fonts.h"
#include "ui/Messages.h"
#include "ui/ModelGrid.h"
#include "ui/UnsavedWork.h"

namespace tarvelo {

namespace {

const QList<int> kColumnWidths = {45, 115, 60, 40, 40};
const QString kLedgerWork = QStringLiteral("饮食和运动记录");
const QString kSaveCaption = QStringLiteral("保存");
const QString kSaveUnsaved = QStringLiteral("保存 *");
const QString kUnsavedTip = QStringLiteral("这一天的饮食和运动记录有修改还没有保存");

}  // namespace

LedgerPanel::LedgerPanel(const PanelContext& context, const LedgerWidgets& widgets,
                         UserFigures& figures)
    : QObject(context.window),
      context_(context),
      ui_(widgets),
      figures_(figures),
      lines_(new LedgerTableModel(true, this)) {
    setFormFont({ui_.intake, ui_.exercise, ui_.basal, ui_.balance}, formFace("SimSun", 14));
    showLedgerModel(ui_.grid, lines_, kColumnWidths);
    connect(ui_.grid, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& cell) { removeLine(cell.row(), cell.column()); });
    // Delete on any cell of a line removes that line, as a double click on its 删除 cell does.
    connect(ui_.grid, &ModelGrid::deletePressed, this, [this](const QModelIndex& cell) {
        removeLine(cell.row(), LedgerTableModel::kDeleteColumn);
    });
    connect(lines_, &LedgerTableModel::lineEdited, this, &LedgerPanel::linesChanged);
    connect(lines_, &LedgerTableModel::editRefused, this,
            [this](const QString& message) { showMessage(context_.window, message); });
    connect(ui_.save, &QPushButton::clicked, this, &LedgerPanel::saveCommand);
    // Lines made while nobody was logged in belong to no one's day: there is nowhere to store
    // them, and hasUnsavedChanges says there are none.
    context_.unsaved.join({kLedgerWork, true, [this] { return hasUnsavedChanges(); },
                           [this] { return unsavedQuestion(); }, [this] { return saveLedger(); },
                           [this] { return saveFailedMessage(); },
                           [this] { discardUnsavedChanges(); }});
}

// ---------------------------------------------------------------- loading

QString LedgerPanel::loadUser() const {
    return context_.session.loggedIn() ? context_.session.user() : QString();
}

void LedgerPanel::loadLedger() {
    const QString user = loadUser();
    const DateKey day = toDateKey(context_.currentDay());
    // Nobody's lines are asked for while nobody is logged in.
    lines_->loadLines(user.isEmpty() ? DayLedger() : loadDayLedger(context_.db, user, day));
    owner_ = user;
    shownDay_ = day;
    stamp_ = user.isEmpty() ? DayStamp() : ledgerDayStamp(context_.db, user, day);
    setUnsaved(false);
    const std::optional<double> saved =
        user.isEmpty() ? std::nullopt : storedDayBasal(context_.db, user, day);
    daySaved_ = saved.has_value();
    dayBasal_ = saved ? *saved : figures_.energyNeed(user);
    refreshLedgerTotals();
}

const DayLedger& LedgerPanel::lines() const {
    return lines_->lines();
}

QString LedgerPanel::unsavedQuestion() const {
    return QStringLiteral("“%1”%2的饮食和运动记录还没有保存，是否先保存？").arg(owner_, shownDay_);
}

// ---------------------------------------------------------------- changing the lines

void LedgerPanel::removeLine(int row, int column) {
    if (column != LedgerTableModel::kDeleteColumn) return;
    if (lines_->removeLineAt(row)) linesChanged();
}

void LedgerPanel::setUnsaved(bool unsaved) {
    unsaved_ = unsaved;
    // The save button shows that the day shown has changes not yet stored.
    ui_.save->setText(unsaved && !owner_.isEmpty() ? kSaveUnsaved : kSaveCaption);
    ui_.save->setToolTip(unsaved && !owner_.isEmpty() ? kUnsavedTip : QString());
}

void LedgerPanel::linesChanged() {
    setUnsaved(true);
    refreshLedgerTotals();
}

void LedgerPanel::addLedgerLine(const QString& itemName, const QString& mealClass, bool exercise) {
    // A line of no known class could not be stored; the class tabs name only known ones.
    const std::optional<CatalogueItem> item =
        mealClassCode(mealClass)
            ? findLedgerItem(context_.db, exercise ? MealKind::Exercise : MealKind::Food, itemName)
            : std::nullopt;
    if (item) {
        DayLedger day = lines_->lines();
        if (tarvelo::addLedgerLine(day, mealClass, *item) != AddLineOutcome::Full) {
            lines_->setLines(std::move(day));
            setUnsaved(true);
        }
    }
    refreshLedgerTotals();
}

void LedgerPanel::addCustomFoodLine(const QString& name, const QString& quantity,
                                    const QString& energy, const QString& mealClass) {
    if (!mealClassCode(mealClass)) return;
    DayLedger day = lines_->lines();
    if (!day.placeInFreeRow({mealClass, name, quantity, energy})) {
        showMessage(context_.window,
                    QStringLiteral("“%1”已保存并加入我的食物库，但当天的记录已满%2行，"
                                   "没有再加入记录。")
                        .arg(name)
                        .arg(DayLedger::kLineRows));
        return;
    }
    lines_->setLines(std::move(day));
    linesChanged();
}

// ---------------------------------------------------------------- totals

void LedgerPanel::figuresChanged(const QString& user) {
    if (user != owner_ || owner_.isEmpty()) return;
    if (!daySaved_) dayBasal_ = figures_.energyNeed(owner_);
    refreshLedgerTotals();
}

void LedgerPanel::dayFigureChanged(const QString& user, const DateKey& day) {
    if (user != owner_ || day != shownDay_ || !daySaved_) return;
    dayBasal_ = storedDayBasal(context_.db, owner_, shownDay_).value_or(dayBasal_);
    // This window wrote the figure: it is no other copy's save of the day.
    stamp_ = ledgerDayStamp(context_.db, owner_, shownDay_);
    refreshLedgerTotals();
}

void LedgerPanel::refreshLedgerTotals() {
    const bool loggedIn = context_.session.loggedIn();
    const LedgerSums sums = sumLedgerLines(lines_->lines());
    totals_ = {sums.intake, sums.exercise, loggedIn ? dayBasal_ : 0.0};
    const TotalsCaptions captions = totalsCaptions(totals_, loggedIn);
    ui_.intake->setText(captions.intake);
    ui_.exercise->setText(captions.exercise);
    ui_.basal->setText(captions.basal);
    ui_.balance->setText(captions.balance);
    emit linesRefreshed(lines_->lines(), totals_.basal);
}

// ---------------------------------------------------------------- saving

void LedgerPanel::saveCommand() {
    if (!context_.session.loggedIn()) {
        showMessage(context_.window, QStringLiteral("请先登陆本系统"));
        return;
    }
    tellSaveStep(context_.window, saveLedger(), [this] { return saveFailedMessage(); });
}

QString LedgerPanel::saveFailedMessage() const {
    return unsavedWorkMessage(QStringLiteral("保存失败"), context_.db.writeProblem(), kLedgerWork);
}

SaveStep LedgerPanel::saveLedger() {
    if (owner_.isEmpty()) return SaveStep::Failed;
    const SaveStep step = saveAskingOverOthers(
        context_.window, QStringLiteral("“%1”%2的%3").arg(owner_, shownDay_, kLedgerWork), stamp_,
        [&] {
            return saveDayLedgerOver(context_.db, owner_, shownDay_, lines_->lines(), dayBasal_,
                                     stamp_);
        },
        [&] { return ledgerDayStamp(context_.db, owner_, shownDay_); },
        [&](const DayStamp&) {
            setUnsaved(false);
            loadLedger();
        });
    if (step == SaveStep::Stored) {
        setUnsaved(false);
        daySaved_ = true;
    }
    return step;
}

}  // namespace tarvelo
