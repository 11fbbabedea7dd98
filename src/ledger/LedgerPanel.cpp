#include "ledger/LedgerPanel.h"

#include <QLabel>
#include <QPushButton>

#include "data/Session.h"
#include "ledger/LedgerTableModel.h"
#include "ledger/MealClasses.h"
#include "ui/Fonts.h"
#include "ui/Messages.h"
#include "ui/ModelGrid.h"

namespace tarvelo {

namespace {

const QList<int> kColumnWidths = {45, 115, 60, 40, 40};
const QString kSaved = QStringLiteral("保存成功");
const QString kSaveFailed = QStringLiteral("保存失败");

}  // namespace

LedgerPanel::LedgerPanel(const PanelContext& context, const LedgerWidgets& widgets)
    : QObject(context.window),
      context_(context),
      ui_(widgets),
      lines_(new LedgerTableModel(true, this)) {
    setFormFont({ui_.intake, ui_.exercise, ui_.basal, ui_.balance}, formFace("SimSun", 14));
    showLedgerModel(ui_.grid, lines_, kColumnWidths);
    connect(ui_.grid, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& cell) { removeLine(cell.row(), cell.column()); });
    connect(lines_, &LedgerTableModel::lineEdited, this, &LedgerPanel::linesChanged);
    connect(lines_, &LedgerTableModel::editRefused, this,
            [this](const QString& message) { showMessage(context_.window, message); });
    connect(ui_.save, &QPushButton::clicked, this, &LedgerPanel::saveCommand);
}

// ---------------------------------------------------------------- loading

QString LedgerPanel::loadUser() const {
    return context_.session.loggedIn() ? context_.session.user() : QString();
}

void LedgerPanel::loadLedger() {
    settleUnsavedLines();
    const QString user = loadUser();
    const DateKey day = toDateKey(context_.currentDay());
    // Nobody's lines are asked for while nobody is logged in.
    lines_->loadLines(user.isEmpty() ? DayLedger() : loadDayLedger(context_.db, user, day));
    owner_ = user;
    shownDay_ = day;
    unsaved_ = false;
    const std::optional<double> saved =
        user.isEmpty() ? std::nullopt : storedDayBasal(context_.db, user, day);
    daySaved_ = saved.has_value();
    dayBasal_ = saved ? *saved
                : user.isEmpty()
                    ? 0.0
                    : loadBasalFigure(context_.db, user, BasalFigure::EnergyRequirement);
    refreshLedgerTotals();
}

const DayLedger& LedgerPanel::lines() const {
    return lines_->lines();
}

QString LedgerPanel::unsavedQuestion() const {
    return QStringLiteral("“%1”%2的饮食和运动记录还没有保存，是否先保存？").arg(owner_, shownDay_);
}

void LedgerPanel::settleUnsavedLines() {
    // Lines made while nobody was logged in belong to no one's day: there is nowhere to
    // store them.
    while (hasUnsavedChanges()) {
        if (!askSaveFirst(context_.window, unsavedQuestion())) {
            discardUnsavedChanges();
            return;
        }
        if (saveLedger()) return;
        showMessage(context_.window, kSaveFailed);  // and ask again: nothing goes unnoticed
    }
}

// ---------------------------------------------------------------- changing the lines

void LedgerPanel::removeLine(int row, int column) {
    if (column != LedgerTableModel::kDeleteColumn) return;
    if (lines_->removeLineAt(row)) linesChanged();
}

void LedgerPanel::linesChanged() {
    unsaved_ = true;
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
            unsaved_ = true;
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

void LedgerPanel::figuresChanged() {
    if (!daySaved_ && !owner_.isEmpty())
        dayBasal_ = loadBasalFigure(context_.db, owner_, BasalFigure::EnergyRequirement);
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
}

// ---------------------------------------------------------------- saving

void LedgerPanel::saveCommand() {
    if (!context_.session.loggedIn()) {
        showMessage(context_.window, QStringLiteral("请先登陆本系统"));
        return;
    }
    showMessage(context_.window, saveLedger() ? kSaved : kSaveFailed);
}

bool LedgerPanel::saveLedger() {
    if (owner_.isEmpty()) return false;
    if (!saveDayLedger(context_.db, owner_, shownDay_, lines_->lines(), dayBasal_)) return false;
    unsaved_ = false;
    daySaved_ = true;
    return true;
}

}  // namespace tarvelo
