/*
 * Holds the food and exercise lines of one user's day: loads them into a table, changes them by
 * cell edits, removals, portions, added items and copies, and saves them with the day's basal
 * figure. Changes to the day shown pass through recordChange, which compares the table with
 * recorded_, adds an undo step, marks the day unsaved and refreshes the totals; between changes
 * recorded_ must therefore equal the table. loadLedger sets owner_, shownDay_ and stamp_, which
 * tell a save where to write and whether the day was saved elsewhere meanwhile. Copying to another
 * user bypasses the table and writes to the database directly.
 */
#include "ledger/LedgerPanel.h"

#include <QDate>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QUndoStack>

#include "data/Database.h"
#include "data/DiaryRow.h"
#include "data/Session.h"
#include "data/WriteFailure.h"
#include "day/LedgerTableModel.h"
#include "day/MealClasses.h"
#include "day/PortionData.h"
#include "day/Portions.h"
#include "day/RecentItems.h"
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

constexpr int kRecentCount = 12;

// An empty class stands for the whole day in the copy commands.
QString mealCaption(const QString& mealClass) {
    return mealClass.isEmpty() ? QStringLiteral("全天") : mealClass;
}

// A day's basal figure: the one it was saved with, or for a day never saved the user's
// energy need now (none for nobody).
struct DayFigure {
    double value = 0.0;
    bool saved = false;
};
// A saved day keeps the figure it was saved with, so later changes to the user's profile do not
// alter it. The saved flag tells the caller which of the two it got; figuresChanged depends on it.
DayFigure dayFigure(const DatabaseConnection& db, const UserFigures& figures,
                    const QString& user, const DateKey& day) {
    if (user.isEmpty()) return {};
    if (const std::optional<double> saved = storedDayBasal(db, user, day)) return {*saved, true};
    return {figures.energyNeed(user), false};
}

}  // namespace

// One change of the day's lines: the lines before it and after it.
class LinesChange : public QUndoCommand {
public:
    // Keeps the whole day before and after instead of a difference, so undo and redo only have to
    // set the table, whatever kind of change it was.
    LinesChange(LedgerPanel& panel, DayLedger before, DayLedger after, const QString& caption)
        : QUndoCommand(caption),
          panel_(panel),
          before_(std::move(before)),
          after_(std::move(after)) {}
    void undo() override { panel_.showUndone(before_); }
    void redo() override {
        // The first redo comes with the push, when the grid already shows the change.
        if (pushed_) panel_.showUndone(after_);
        pushed_ = true;
    }

private:
    LedgerPanel& panel_;
    DayLedger before_;
    DayLedger after_;
    bool pushed_ = false;
};

LedgerPanel::LedgerPanel(const PanelContext& context, const LedgerWidgets& widgets,
                         UserFigures& figures, std::function<QString()> mealClass)
    : QObject(context.window),
      context_(context),
      ui_(widgets),
      figures_(figures),
      lines_(new LedgerTableModel(true, this)),
      undo_(new QUndoStack(this)),
      recentList_(new QMenu(context.window)),
      mealClass_(std::move(mealClass)) {
    recentList_->setObjectName(QStringLiteral("常用列表"));
    // Back where the last save (or the load) left them, the lines are what is stored; the
    // stack has moved to its new place only once an undo or a redo is done.
    connect(undo_, &QUndoStack::indexChanged, this, [this] { setUnsaved(!undo_->isClean()); });
    // The button is optional; without one showRecentList places its menu by the window.
    if (ui_.recent) connect(ui_.recent, &QPushButton::clicked, this, &LedgerPanel::showRecentList);
    // The quantity cell's tip names the food's portions, and how to give it one of its own.
    lines_->setQuantityTip([this](const LedgerLine& line) {
        // Portions belong to foods, so an exercise line gets no tip; enterPortion refuses them for
        // such a line too.
        if (line.mealClass == exerciseClassName()) return QString();
        return portionsTip(loadFoodPortions(context_.db, line.itemName));
    });
    connect(lines_, &LedgerTableModel::portionTyped, this, &LedgerPanel::enterPortion);
    setFormFont({ui_.intake, ui_.exercise, ui_.basal, ui_.balance}, formFace("SimSun", 14));
    showLedgerModel(ui_.grid, lines_, kColumnWidths);
    connect(ui_.grid, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& cell) { removeLine(cell.row(), cell.column()); });
    // Delete on any cell of a line removes that line, as a double click on its 删除 cell does.
    connect(ui_.grid, &ModelGrid::deletePressed, this, [this](const QModelIndex& cell) {
        removeLine(cell.row(), LedgerTableModel::kDeleteColumn);
    });
    connect(lines_, &LedgerTableModel::lineEdited, this, &LedgerPanel::lineEdited);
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
    // An empty name stands for nobody here and in owner_.
    return context_.session.loggedIn() ? context_.session.user() : QString();
}

void LedgerPanel::loadLedger() {
    const QString user = loadUser();
    const DateKey day = toDateKey(context_.currentDay());
    // Nobody's lines are asked for while nobody is logged in.
    lines_->loadLines(user.isEmpty() ? DayLedger() : loadDayLedger(context_.db, user, day));
    // What is undone are the changes of this day since it was loaded.
    recorded_ = lines_->lines();
    // The steps hold whole days, so one left over from the previous day would put that day's lines
    // into this one.
    undo_->clear();
    owner_ = user;
    shownDay_ = day;
    stamp_ = user.isEmpty() ? DayStamp() : ledgerDayStamp(context_.db, user, day);
    // Needed besides clearing the stack: lines made while nobody was logged in set the mark
    // without adding a step, so an empty stack has nothing to report.
    setUnsaved(false);
    // daySaved_ decides who may change the basal figure later: figuresChanged for a day never
    // saved, dayFigureChanged for a saved one.
    const DayFigure figure = dayFigure(context_.db, figures_, user, day);
    daySaved_ = figure.saved;
    dayBasal_ = figure.value;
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
    // Grid rows count the lines from 1 and the ledger from 0, so grid row 3 is at(2). The column
    // test lets the double-click handler pass on whatever cell was hit. The name is copied before
    // the removal, as the undo caption still needs it afterwards.
    if (column != LedgerTableModel::kDeleteColumn || !lines_->holdsLine(row)) return;
    const QString name = lines_->lines().at(row - 1).itemName;
    if (lines_->removeLineAt(row)) recordChange(recorded_, QStringLiteral("删除“%1”").arg(name));
}

// Callers alter a copy of the day and hand it over whole. A copy equal to the table leaves no undo
// step and does not mark the day unsaved.
void LedgerPanel::changeLines(DayLedger lines, const QString& caption) {
    if (lines == lines_->lines()) return;
    lines_->setLines(std::move(lines));
    recordChange(recorded_, caption);
}

// By now the table already holds the change. The callers pass recorded_ itself by reference, so
// the undo step has to take its copy of before ahead of the line that moves recorded_ on; swapped,
// both halves of the step would be the same day and undo would do nothing.
void LedgerPanel::recordChange(const DayLedger& before, const QString& caption) {
    if (lines_->lines() == before) return;
    // Lines made while nobody is logged in belong to no day: nothing to undo.
    if (!owner_.isEmpty()) undo_->push(new LinesChange(*this, before, lines_->lines(), caption));
    recorded_ = lines_->lines();
    linesChanged();
}

// Sets the table without recordChange, which would push a new step in the middle of an undo. The
// unsaved mark follows from indexChanged once the stack has moved.
void LedgerPanel::showUndone(const DayLedger& lines) {
    lines_->setLines(lines);
    recorded_ = lines;
    refreshLedgerTotals();
}

void LedgerPanel::lineEdited(int row) {
    // An edit keeps the lines in their rows, so the same index in recorded_ gives the line as it
    // was. Where an index falls outside either list, the undo step gets a general caption.
    const int i = row - 1;
    if (i < 0 || i >= recorded_.size() || i >= lines_->lines().size()) {
        recordChange(recorded_, QStringLiteral("修改记录"));
        return;
    }
    const LedgerLine& before = recorded_.at(i);
    const LedgerLine& after = lines_->lines().at(i);
    const QString what =
        before.quantity != after.quantity ? QStringLiteral("数量") : QStringLiteral("热量");
    recordChange(recorded_, QStringLiteral("修改“%1”的%2").arg(after.itemName, what));
}

// Takes text typed as a quantity that is a portion definition, an amount in a known portion, or
// neither, and turns the line into one counted in portions. It counts on the text being no valid
// plain quantity, since quantityProblem must have a message for it. Each refusal returns before
// changeLines, so the line stays as it was.
void LedgerPanel::enterPortion(int row, const QString& typed) {
    if (!lines_->holdsLine(row)) return;
    const LedgerLine line = lines_->lines().at(row - 1);
    if (line.mealClass == exerciseClassName()) {
        showMessage(context_.window, *quantityProblem(typed));
        return;
    }
    QList<FoodPortion> portions = loadFoodPortions(context_.db, line.itemName);
    std::optional<FoodPortion> portion;
    QString count;
    if (const std::optional<FoodPortion> defined = readPortionDefinition(typed)) {
        // 1碗=250: the food gets the portion (catalogue data, stored at once), and the line
        // becomes one of it.
        if (const auto problem = portionProblem(*defined)) {
            showMessage(context_.window, *problem);
            return;
        }
        // Written before the line changes and not part of the undo step: undoing takes the line
        // back, but the food keeps the portion. It also stays if withPortion then refuses the
        // line.
        if (!storeFoodPortion(context_.db, line.itemName, *defined)) {
            showMessage(context_.window,
                        QStringLiteral("份量没有保存：%1。").arg(context_.db.writeProblem()));
            return;
        }
        portion = defined;
        count = QStringLiteral("1");
    } else if (const std::optional<TypedPortion> amount = readTypedPortion(typed)) {
        // The name has to be one of the portions loaded for this food; otherwise the message lists
        // those it has.
        portion = findPortion(portions, amount->name);
        count = amount->count;
        if (!portion) {
            showMessage(context_.window,
                        QStringLiteral("“%1”没有“%2”这个份量。%3")
                            .arg(line.itemName, amount->name, portionsTip(portions)));
            return;
        }
    } else {
        showMessage(context_.window,
                    QStringLiteral("%1。%2").arg(*quantityProblem(typed), portionsTip(portions)));
        return;
    }
    // Gives either a finished line or the reason there is none.
    const PortionedLine changed = withPortion(line, count, *portion);
    if (!changed.line) {
        showMessage(context_.window, changed.problem);
        return;
    }
    DayLedger day = lines_->lines();
    day.setRow(row - 1, *changed.line);
    changeLines(std::move(day),
                QStringLiteral("“%1”改为%2").arg(line.itemName, portionCaption(*changed.line)));
}

// The flag is kept as given even when nobody owns the lines; only the button's star and tip need
// an owner, since without one there is no day to save to.
void LedgerPanel::setUnsaved(bool unsaved) {
    unsaved_ = unsaved;
    // The save button shows that the day shown has changes not yet stored.
    ui_.save->setText(unsaved && !owner_.isEmpty() ? kSaveUnsaved : kSaveCaption);
    ui_.save->setToolTip(unsaved && !owner_.isEmpty() ? kUnsavedTip : QString());
}

void LedgerPanel::linesChanged() {
    // Set here as well as through the undo stack, because lines without an owner add no step and
    // the stack stays clean.
    setUnsaved(true);
    refreshLedgerTotals();
}

void LedgerPanel::addLedgerLine(const QString& itemName, const QString& mealClass, bool exercise) {
    // A line of no known class could not be stored; the class tabs name only known ones.
    const std::optional<CatalogueItem> item =
        mealClassCode(mealClass)
            ? findLedgerItem(context_.db, exercise ? MealKind::Exercise : MealKind::Food, itemName)
            : std::nullopt;
    // An unknown class or item, or a full day, leaves the lines alone, and the refresh below only
    // sends the unchanged ones out again.
    if (item) {
        DayLedger day = lines_->lines();
        // The qualified name reaches the free function; inside the class the plain name finds this
        // member. It works on the copy, so a refusal leaves the table untouched.
        if (tarvelo::addLedgerLine(day, mealClass, *item) != AddLineOutcome::Full) {
            changeLines(std::move(day), QStringLiteral("添加“%1”").arg(itemName));
            return;
        }
    }
    refreshLedgerTotals();
}

void LedgerPanel::addRecentLine(const LedgerLine& line) {
    LedgerLine added = line;
    if (line.mealClass != exerciseClassName()) {
        // A food goes under the class tab highlighted, unless that is the exercise tab.
        const QString highlighted = mealClass_ ? mealClass_() : QString();
        if (mealClassCode(highlighted) && highlighted != exerciseClassName())
            added.mealClass = highlighted;
    }
    // Checked after the class was chosen, so it covers a line that kept its own class as well.
    if (!mealClassCode(added.mealClass)) return;
    DayLedger day = lines_->lines();
    if (tarvelo::addLedgerLine(day, added) == AddLineOutcome::Full) {
        showMessage(context_.window, QStringLiteral("当天的记录已满%1行，“%2”没有加入。")
                                         .arg(DayLedger::kLineRows)
                                         .arg(added.itemName));
        return;
    }
    changeLines(std::move(day), QStringLiteral("添加“%1”").arg(added.itemName));
}

void LedgerPanel::showRecentList() {
    // The menu is built anew each time; clear also deletes the menu's old actions, and their
    // connections go with them.
    recentList_->clear();
    if (!context_.session.loggedIn()) {
        showMessage(context_.window, QStringLiteral("请先登陆本系统"));
        return;
    }
    const QList<RecentItem> items = loadRecentItems(context_.db, owner_, kRecentCount);
    // A disabled entry explains the empty list, where a menu without entries would show nothing.
    if (items.isEmpty()) {
        recentList_->addAction(QStringLiteral("最近%1天没有保存过的记录").arg(kRecentDays))
            ->setEnabled(false);
    }
    for (const RecentItem& item : items) {
        QAction* action = recentList_->addAction(recentItemCaption(item));
        action->setToolTip(QStringLiteral("最近%1天中有%2天记过").arg(kRecentDays).arg(item.days));
        // Copied into the slot, because popup returns at once and items is gone by the time an
        // entry is chosen.
        const LedgerLine line = item.last;
        connect(action, &QAction::triggered, this, [this, line] { addRecentLine(line); });
    }
    recentList_->setToolTipsVisible(true);
    QWidget* under = ui_.recent ? static_cast<QWidget*>(ui_.recent) : context_.window;
    // Opens at the lower left corner of the button, or of the window when there is no button.
    recentList_->popup(under->mapToGlobal(QPoint(0, under->height())));
}

void LedgerPanel::copyFromDay(const QDate& from, const QString& mealClass) {
    if (owner_.isEmpty()) {
        showMessage(context_.window, QStringLiteral("请先登陆本系统"));
        return;
    }
    const DateKey fromDay = toDateKey(from);
    // The day onto itself would only double its lines.
    if (fromDay == shownDay_) {
        showMessage(context_.window, QStringLiteral("要复制的是显示的这一天本身，请选另一天。"));
        return;
    }
    // The source is the other day as stored. The lines go into a copy of the table and are saved
    // only with the day shown, so undo can take them out again.
    const DayLedger source = loadDayLedger(context_.db, owner_, fromDay);
    DayLedger day = lines_->lines();
    const QList<LedgerLine> leftOut = copyLedgerLines(day, source, mealClass);
    const QString what = mealCaption(mealClass);
    // Unchanged lines alone do not mean that the source was empty: a full day takes none either,
    // but then leftOut holds them and the message further down names them.
    if (day == lines_->lines() && leftOut.isEmpty()) {
        showMessage(context_.window,
                    QStringLiteral("“%1”%2没有保存过%3的记录，没有可复制的。")
                        .arg(owner_, fromDay, mealClass.isEmpty() ? QString() : what));
        return;
    }
    changeLines(std::move(day), QStringLiteral("复制%1的%2").arg(fromDay, what));
    if (!leftOut.isEmpty()) showMessage(context_.window, linesLeftOutMessage(leftOut));
}

// Copies the lines as they stand in the table, saved or not, into the same day of another user.
// The target is written at once and is not in this table, so no undo step is made; that is why the
// user is asked before lines are added to a day that already has some.
void LedgerPanel::copyToUser(const QString& user, const QString& mealClass) {
    if (owner_.isEmpty() || user.isEmpty() || user == owner_) return;
    DayLedger chosen;
    for (const LedgerLine& line : lines_->lines().lines()) {
        if (mealClass.isEmpty() || line.mealClass == mealClass) chosen.placeInFreeRow(line);
    }
    const QString what = mealCaption(mealClass);
    if (chosen.lines().isEmpty()) {
        showMessage(
            context_.window,
            QStringLiteral("“%1”%2没有%3的记录，没有可复制的。").arg(owner_, shownDay_, what));
        return;
    }
    // The stamp is read before the lines, so a save made between the two readings shows as a
    // changed stamp when this one is written.
    DayStamp stamp = ledgerDayStamp(context_.db, user, shownDay_);
    DayLedger theirs = loadDayLedger(context_.db, user, shownDay_);
    const QString work = QStringLiteral("“%1”%2的%3").arg(user, shownDay_, kLedgerWork);
    // Their day is theirs: lines are only ever added to it, and only once they agree.
    if (const qsizetype stored = theirs.lines().size(); stored > 0) {
        const QString add = QStringLiteral("加入");
        const QStringList answers = {QStringLiteral("取消"), add};
        const QString answer = askChoice(
            context_.window,
            QStringLiteral("%1已保存了%2条。把“%3”的%4（%5条）加到其中吗？原有的记录不变。")
                .arg(work)
                .arg(stored)
                .arg(owner_, what)
                .arg(chosen.lines().size()),
            answers);
        if (answer != add) return;
    }
    // chosen is already narrowed to the class, so the empty class takes all of it. With 5 lines
    // chosen and 2 left out, 3 are written and the message says 3; with all 5 left out, nothing is
    // written.
    const QList<LedgerLine> leftOut = copyLedgerLines(theirs, chosen, QString());
    if (leftOut.size() == chosen.lines().size()) {
        showMessage(context_.window, linesLeftOutMessage(leftOut));
        return;
    }
    // The save writes a basal figure along with the lines. It is the other user's: the one stored
    // for their day, or their own energy need if the day was never saved.
    const double dayBasal = dayFigure(context_.db, figures_, user, shownDay_).value;
    // The last callback is empty because taking the stored day means leaving it as it is, and this
    // panel does not show it. That is why TookStored gets the same message as Cancelled below.
    const SaveStep step = saveAskingOverOthers(
        context_.window, work, stamp,
        [&] { return saveDayLedgerOver(context_.db, user, shownDay_, theirs, dayBasal, stamp); },
        [&] { return ledgerDayStamp(context_.db, user, shownDay_); }, [](const DayStamp&) {});
    switch (step) {
        case SaveStep::Stored:
            showMessage(context_.window,
                        QStringLiteral("已把%1的%2条记录复制到“%3”%4。%5")
                            .arg(what)
                            .arg(chosen.lines().size() - leftOut.size())
                            .arg(user, shownDay_,
                                 leftOut.isEmpty() ? QString() : linesLeftOutMessage(leftOut)));
            break;
        case SaveStep::Failed:
            showMessage(context_.window, QStringLiteral("复制失败：%1。“%2”的记录没有改变。")
                                             .arg(context_.db.writeProblem(), user));
            break;
        case SaveStep::TookStored:
        case SaveStep::Cancelled:
            showMessage(context_.window,
                        QStringLiteral("没有复制：“%1”%2的记录保持原样。").arg(user, shownDay_));
            break;
    }
}

void LedgerPanel::addCustomFoodLine(const QString& name, const QString& quantity,
                                    const QString& energy, const QString& mealClass) {
    if (!mealClassCode(mealClass)) return;
    DayLedger day = lines_->lines();
    // Quantity and energy go in as given, with no look-up in the catalogue. A full day refuses the
    // line only; the food itself is already stored by then, as the message says.
    if (!day.placeInFreeRow({mealClass, name, quantity, energy})) {
        showMessage(context_.window,
                    QStringLiteral("“%1”已保存并加入我的食物库，但当天的记录已满%2行，"
                                   "没有再加入记录。")
                        .arg(name)
                        .arg(DayLedger::kLineRows));
        return;
    }
    changeLines(std::move(day), QStringLiteral("添加“%1”").arg(name));
}

// ---------------------------------------------------------------- totals

void LedgerPanel::figuresChanged(const QString& user) {
    // Only a day never saved follows the profile. If the need goes from 1500 to 1450, such a day
    // now shows 1450, while a day saved with 1500 keeps it.
    if (user != owner_ || owner_.isEmpty()) return;
    if (!daySaved_) dayBasal_ = figures_.energyNeed(owner_);
    refreshLedgerTotals();
}

void LedgerPanel::dayFigureChanged(const QString& user, const DateKey& day) {
    // The counterpart of figuresChanged: a day never saved has no stored figure to read again.
    if (user != owner_ || day != shownDay_ || !daySaved_) return;
    // If no figure can be read, the one shown stays.
    dayBasal_ = storedDayBasal(context_.db, owner_, shownDay_).value_or(dayBasal_);
    // This window wrote the figure: it is no other copy's save of the day.
    stamp_ = ledgerDayStamp(context_.db, owner_, shownDay_);
    refreshLedgerTotals();
}

// Sums the lines afresh instead of adjusting earlier totals, so callers only need to have set the
// table and dayBasal_ first. While nobody is logged in the basal figure counts as 0. The signal
// comes last, when totals_ and the labels already agree with the lines it carries.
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
    // Asked first because saveLedger answers Failed for lines without an owner, which would be
    // told as a failed write although nothing was written.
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
            // dayBasal_ goes in with the lines, which fixes the figure for this day from the first
            // save on.
            return saveDayLedgerOver(context_.db, owner_, shownDay_, lines_->lines(), dayBasal_,
                                     stamp_);
        },
        [&] { return ledgerDayStamp(context_.db, owner_, shownDay_); },
        [&](const DayStamp&) {
            // The user chose the stored day over the edits, so they are given up before the reload
            // replaces the lines and empties the undo stack.
            setUnsaved(false);
            loadLedger();
        });
    if (step == SaveStep::Stored) {
        // The stack stays: an undo after the save makes the lines unsaved again.
        undo_->setClean();
        // Set explicitly, because setClean moves no index and so indexChanged does not fire.
        setUnsaved(false);
        // From now on the basal figure is the stored one and figuresChanged leaves it alone.
        daySaved_ = true;
    }
    return step;
}

}  // namespace tarvelo
