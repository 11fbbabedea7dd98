/*
 * Sets the nutrient sums of the day's food lines against the user's goals, shows the result in a
 * panel and a one-line strip, and lets the user edit and store those goals. showDay brings in new
 * lines and the day's energy need; loadGoals merges the user's own goals with defaults worked out
 * from that need, showGoals fills the boxes, and refresh draws the labels. loadGoals has to run
 * before the other two, which read the goals_ it sets. A save goes from storeGoals, which checks
 * the boxes, to writeGoals, which compares with shownOwn_, the goals the boxes were last filled
 * from.
 */
#include "nutrition/NutrientPanel.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>

#include "data/Clock.h"
#include "data/Database.h"
#include "data/DateKey.h"
#include "data/Numbers.h"
#include "data/Session.h"
#include "data/WriteFailure.h"
#include "day/DayLedger.h"
#include "ui/Fonts.h"
#include "ui/Messages.h"
#include "ui/UnsavedWork.h"
#include "ui/Views.h"

namespace tarvelo {

namespace {

// The colours are kept as text because they serve twice: QColor reads them for the panel's marks,
// and the strip puts them into an HTML style.
const QString kBelowColour = QStringLiteral("#1f5fbf");
const QString kAboveColour = QStringLiteral("#c62828");
const QString kWithinColour = QStringLiteral("#2e7d32");

QString markText(GoalMark mark) {
    switch (mark) {
        case GoalMark::Below:
            return QStringLiteral("↓偏低");
        case GoalMark::Above:
            return QStringLiteral("↑偏高");
        case GoalMark::Within:
            return QStringLiteral("达标");
    }
    // Reached only by a value outside the three enumerators; the label then stays blank.
    return {};
}

QString markColour(GoalMark mark) {
    return mark == GoalMark::Below   ? kBelowColour
           : mark == GoalMark::Above ? kAboveColour
                                     : kWithinColour;
}

// A goal box's text: empty where the goal has no such end.
QString boundText(const std::optional<double>& bound) {
    // storeGoals compares these texts to tell a default from an own goal, so a change of format
    // here changes that test too.
    return bound ? figureText(*bound) : QString();
}

}  // namespace

NutrientPanel::NutrientPanel(const PanelContext& context, const NutrientWidgets& widgets)
    : QObject(context.window), context_(context), ui_(widgets) {
    markAsCovering(ui_.panel);
    connect(ui_.open, &QPushButton::clicked, this, &NutrientPanel::toggle);
    connect(ui_.close, &QPushButton::clicked, this, &NutrientPanel::close);
    connect(ui_.saveGoals, &QPushButton::clicked, this, &NutrientPanel::saveGoals);
    connect(ui_.defaultGoals, &QPushButton::clicked, this, &NutrientPanel::restoreDefaultGoals);
    // One line along the window's foot, ending under the ledger.
    ui_.strip->setFont(formFace("SimSun", 13));
    ui_.strip->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The profile, diary and chart panels end just above the strip: it belongs to the day's
    // lines and shows with them, never half covered beneath a panel.
    connect(&context_.views, &Views::changed, this,
            [this](View now) { ui_.strip->setVisible(now == View::Calculator); });
    // The register gets storeGoals, not saveGoals: it needs the step returned, and the message
    // after a failed write comes from its own callback, so it isn't shown twice.
    context_.unsaved.join(
        {QStringLiteral("营养素目标"), false, [this] { return hasUnsavedGoals(); },
         [this] { return unsavedGoalsQuestion(); }, [this] { return storeGoals(); },
         [this] { return saveFailedMessage(); }, [this] { discardUnsavedGoals(); }});
    // No goals have been loaded at this point, so this only brings the labels to their starting
    // state.
    refresh();
}

void NutrientPanel::toggle() {
    // isHidden asks about the panel's own state; isVisible would also be false while a parent
    // window is hidden.
    if (!ui_.panel->isHidden()) {
        close();
        return;
    }
    // Goals typed and not yet saved are still there when the panel opens again.
    const bool typed = hasUnsavedGoals();
    // typed has to be taken before this call. loadGoals sets goalsUser_ to the session's user, and
    // hasUnsavedGoals would then count text typed under an earlier user as this one's.
    loadGoals();
    // With typed text kept, shownOwn_ stays as well, so a later save still compares with the goals
    // those boxes started from.
    if (!typed) showGoals();
    ui_.panel->show();
    ui_.panel->raise();
    // Must follow show(), since refresh skips the panel's labels while it is hidden.
    refresh();
    ui_.lows[0]->setFocus();
}

void NutrientPanel::close() {
    ui_.panel->hide();
}

// The need is compared exactly, so the smallest change reloads the goals. When neither user nor
// need moved, the goals still hold and only the labels are redrawn, without another read of them.
// dayNeed_ is set before the branches because loadGoals reads it.
void NutrientPanel::showDay(const DayLedger& lines, double dayNeed) {
    day_ = loadDayNutrients(context_.db, lines);
    const bool needMoved = dayNeed != dayNeed_;
    dayNeed_ = dayNeed;
    if (goalsUser_ != context_.session.user()) {
        goalsChanged();
    } else if (needMoved) {
        // The defaults follow the day's need; the boxes keep what the user may be typing.
        loadGoals();
        // Asking after loadGoals is right here, as this branch runs only when goalsUser_ already
        // was the session's user.
        if (!hasUnsavedGoals()) showGoals();
        refresh();
    } else {
        refresh();
    }
}

void NutrientPanel::goalsChanged() {
    loadGoals();
    showGoals();
    refresh();
}

// Leaves the boxes and shownOwn_ alone, so it can run while the user is typing. With nobody logged
// in the need counts as 0 and there are no own goals.
void NutrientPanel::loadGoals() {
    const bool loggedIn = context_.session.loggedIn();
    goalsUser_ = context_.session.user();
    const double need = loggedIn ? dayNeed_ : 0.0;
    defaults_ = defaultNutrientGoals(need);
    own_ = loggedIn ? loadOwnNutrientGoals(context_.db, goalsUser_) : OwnNutrientGoals{};
    goals_ = effectiveNutrientGoals(own_, defaults_);
    // Each inner text has its own arguments filled in before it replaces the outer %1. The percent
    // signs after the figures are left alone by arg because no digit follows them. By the rule in
    // the note, a need of 2000 gives protein 200 to 300 kilocalories, which at 4 per gram is 50 to
    // 75 grams.
    goalNote_ = QStringLiteral(
                    "默认目标按中国居民膳食指南的成年人建议：蛋白质、脂肪、碳水化合物分别占每日"
                    "热量需求的10%～15%、20%～30%、50%～65%（每克分别按4、9、4大卡计），"
                    "膳食纤维25～30克，钠少于2000毫克。%1空着的一端表示不设限。")
                    .arg(need <= 0 ? QStringLiteral("还没有每日热量需求时，前三项没有默认目标。")
                         : context_.currentDay() == clock::today()
                             ? QStringLiteral("您的每日热量需求为%1大卡。").arg(figureText(need))
                             // A past or coming day stands against the need it is counted with.
                             : QStringLiteral("%1按当天的热量需求%2大卡计。")
                                   .arg(toDateKey(context_.currentDay()), figureText(need)));
}

void NutrientPanel::showGoals() {
    const bool loggedIn = context_.session.loggedIn();
    shownOwn_ = own_;
    for (Nutrient n : kNutrients) {
        const int i = indexOf(n);
        // setText clears the box's modified flag, so after this loop hasUnsavedGoals is false
        // until the user types again.
        ui_.lows[i]->setText(boundText(goals_[i].low));
        ui_.highs[i]->setText(boundText(goals_[i].high));
        ui_.lows[i]->setEnabled(loggedIn);
        ui_.highs[i]->setEnabled(loggedIn);
    }
    ui_.saveGoals->setEnabled(loggedIn);
    ui_.defaultGoals->setEnabled(loggedIn);
}

void NutrientPanel::refresh() {
    const bool loggedIn = context_.session.loggedIn();
    // The panel's own labels only while it is open (it is filled when it opens): every add
    // refreshes the strip, and nobody reads a hidden panel.
    const bool panelShown = !ui_.panel->isHidden();
    if (panelShown) {
        ui_.title->setText(loggedIn
                               ? QStringLiteral("%1　%2　营养素")
                                     .arg(context_.session.user(), toDateKey(context_.currentDay()))
                               : QStringLiteral("营养素（请先登陆）"));
        ui_.note->setText(goalNote_);
    }
    QStringList figures, tips;
    for (Nutrient n : kNutrients) {
        const int i = indexOf(n);
        const NutrientSum& sum = day_[n];
        const bool known = day_.isKnown(n);
        // A day without food lines stands at 0 against its goals.
        const GoalMark mark =
            known || day_.foodLines == 0 ? goalMark(sum.amount, goals_[i]) : GoalMark::Within;
        const bool marked = known && mark != GoalMark::Within;
        const QString amount = day_.foodLines == 0 ? QStringLiteral("0") + nutrientUnit(n)
                               : known             ? nutrientAmountText(n, sum.amount)
                                                   : QStringLiteral("未测");
        if (panelShown) {
            ui_.amounts[i]->setText(amount);
            ui_.lacking[i]->setText(
                sum.lacking > 0 ? QStringLiteral("%1项食物未测").arg(sum.lacking) : QString());
            // An unmeasured nutrient carries Within only as a neutral value; without this test it
            // would be shown as 达标.
            const bool hasGoal = !goals_[i].isEmpty() && (known || day_.foodLines == 0);
            ui_.marks[i]->setText(hasGoal ? markText(mark) : QString());
            QPalette colours = ui_.marks[i]->palette();
            colours.setColor(QPalette::WindowText, QColor(markColour(mark)));
            ui_.marks[i]->setPalette(colours);
        }
        // The strip: each name and figure, a mark where it is off its goal and a star where
        // lines lack it.
        QString cell = amount;
        if (marked) {
            cell = QStringLiteral("<span style=\"color:%1\">%2%3</span>")
                       .arg(markColour(mark), amount,
                            mark == GoalMark::Above ? QStringLiteral("↑") : QStringLiteral("↓"));
        }
        // Added after the span, so the star keeps the strip's own colour. An amount that reads 未测
        // gets none.
        if (known && sum.lacking > 0) cell += QStringLiteral("*");
        QString tip = nutrientName(n) + u' ' + amount;
        if (!goals_[i].isEmpty()) {
            tip += QStringLiteral("，目标") + nutrientGoalText(n, goals_[i]);
            // mid(1) drops the arrow: ↑偏高 becomes 偏高.
            if (marked) tip += u'，' + markText(mark).mid(1);
        }
        if (sum.lacking > 0) tip += QStringLiteral("；%1项食物未测，未计入").arg(sum.lacking);
        tips << tip;
        figures << nutrientName(n) + QStringLiteral("&nbsp;") + cell;
    }
    const bool stripShown = loggedIn && day_.foodLines > 0;
    const QDate shownDay = context_.currentDay();
    const QString dayName =
        shownDay == clock::today()
            ? QStringLiteral("今日")
            : QStringLiteral("%1月%2日").arg(shownDay.month()).arg(shownDay.day());
    const QString strip = stripShown ? dayName + QStringLiteral("营养素：") +
                                           figures.join(QStringLiteral("&nbsp;&nbsp;&nbsp;"))
                                     : QString();
    // Laying a rich text out again costs more than comparing it.
    if (ui_.strip->text() != strip) ui_.strip->setText(strip);
    // Set outside the comparison above, because the tip can change while the strip does not, as
    // when a goal moves but the mark stays the same.
    ui_.strip->setToolTip(stripShown ? tips.join(u'\n') : QString());
}

void NutrientPanel::saveGoals() {
    switch (storeGoals()) {
        case SaveStep::Stored:
            showMessage(context_.window, QStringLiteral("营养素目标已保存"));
            break;
        case SaveStep::Failed:
            showMessage(context_.window, saveFailedMessage());
            break;
        // Nothing to add here: an entry that was refused has already been explained by storeGoals,
        // and goals taken from the store are in the boxes.
        case SaveStep::TookStored:
        case SaveStep::Cancelled:
            break;
    }
}

// Goes by the boxes' modified flags, not their values, so typing a figure back to what it was
// still counts as unsaved.
bool NutrientPanel::hasUnsavedGoals() const {
    if (!context_.session.loggedIn() || goalsUser_ != context_.session.user()) return false;
    for (int i = 0; i < kNutrientCount; ++i) {
        if (ui_.lows[i]->isModified() || ui_.highs[i]->isModified()) return true;
    }
    return false;
}

QString NutrientPanel::unsavedGoalsQuestion() const {
    return QStringLiteral("“%1”的营养素目标还没有保存，是否先保存？").arg(goalsUser_);
}

QString NutrientPanel::saveFailedMessage() const {
    return failedBecause(QStringLiteral("营养素目标没有保存"), context_.db.writeProblem());
}

// Checks every box before anything is written; the first bad one stops the save with the focus on
// it, and the stored goals stay as they were.
SaveStep NutrientPanel::storeGoals() {
    // A goal that cannot stand was told why; the boxes keep it to be corrected.
    if (!context_.session.loggedIn()) return SaveStep::Cancelled;
    OwnNutrientGoals own;
    for (Nutrient n : kNutrients) {
        const int i = indexOf(n);
        NutrientRange range;
        // Pairs each box with the end it fills, so both ends pass the same checks.
        for (auto [box, bound] :
             {std::pair{ui_.lows[i], &range.low}, {ui_.highs[i], &range.high}}) {
            const QString text = normaliseTypedNumber(box->text()).trimmed();
            // The end stays unset, which means no limit on that side.
            if (text.isEmpty()) continue;
            if (!isPlainNumber(text) || textToNumber(text) < 0) {
                showMessage(context_.window,
                            QStringLiteral("%1的目标须是不小于0的数字，或者空着表示不设限。")
                                .arg(nutrientName(n)));
                box->setFocus();
                box->selectAll();
                return SaveStep::Cancelled;
            }
            // Sodium goals are in milligrams and the others in grams, so they need different
            // ranges.
            const PlausibleRange& plausible =
                n == Nutrient::Sodium ? kNutrientGoalMilligramsRange : kNutrientGoalGramsRange;
            if (!plausible.contains(textToNumber(text))) {
                showMessage(context_.window,
                            QStringLiteral("%1的目标须在%2～%3%4之间。")
                                .arg(nutrientName(n), numberToText(plausible.low),
                                     numberToText(plausible.high), nutrientUnit(n)));
                box->setFocus();
                box->selectAll();
                return SaveStep::Cancelled;
            }
            *bound = textToNumber(text);
        }
        // Needs both ends to compare. 30 to 25 is refused, while 30 to 30 passes.
        if (range.low && range.high && *range.low > *range.high) {
            showMessage(context_.window,
                        QStringLiteral("%1的目标下限不能大于上限。").arg(nutrientName(n)));
            ui_.lows[i]->setFocus();
            return SaveStep::Cancelled;
        }
        // A goal left as its default keeps following the energy need.
        const bool asDefault = boundText(range.low) == boundText(defaults_[i].low) &&
                               boundText(range.high) == boundText(defaults_[i].high);
        // Texts were compared because a box holds the default as figureText wrote it, which need
        // not read back as the same double. Clearing both boxes of a goal that has a default is a
        // difference too, and is stored as a range without limits.
        if (!asDefault) own[i] = range;
    }
    return writeGoals(own);
}

SaveStep NutrientPanel::writeGoals(const OwnNutrientGoals& own) {
    const SaveStep step = saveAskingOverOthers(
        context_.window, QStringLiteral("“%1”的营养素目标").arg(goalsUser_), shownOwn_,
        [&] { return saveOwnNutrientGoalsOver(context_.db, goalsUser_, own, shownOwn_); },
        [&] { return loadOwnNutrientGoals(context_.db, goalsUser_); },
        [&](const OwnNutrientGoals&) { goalsChanged(); });
    // Refills the boxes, which clears their modified flags and makes the stored goals the new
    // shownOwn_ for the next save. After a failure or a cancel the typed text stays.
    if (step == SaveStep::Stored) goalsChanged();
    return step;
}

void NutrientPanel::restoreDefaultGoals() {
    if (!context_.session.loggedIn()) return;
    // An empty set of own goals leaves each one to its default. On success the boxes refill,
    // replacing anything typed, so only a failure needs a message.
    if (writeGoals({}) == SaveStep::Failed) {
        showMessage(context_.window,
                    failedBecause(QStringLiteral("没有恢复默认目标"), context_.db.writeProblem()));
    }
}

}  // namespace tarvelo
