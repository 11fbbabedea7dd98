/*
 * Keeps a day's rows as text and turns cells into numbers only for the arithmetic, writing the
 * result back as text. A new line enters through addLedgerLine, which grows a matching row or
 * fills a free one, and copying from another day sends each line down the same path. The copying,
 * the sums and the summary all start from lines(), so they agree on which rows count. Captions and
 * summary take their balance from DayTotals, so the two cannot differ in how it is computed.
 */
#include "day/DayLedger.h"

#include <QStringList>

#include "data/Numbers.h"
#include "day/MealClasses.h"

namespace tarvelo {

namespace {

const QString kLineBreak = QStringLiteral("\r\n");
const QString kGap = QStringLiteral("   ");

QString addedText(const QString& cell, const QString& serving) {
    return numberToText(textToNumber(cell) + textToNumber(serving));
}

}  // namespace

// ---------------------------------------------------------------- DayLedger

DayLedger::DayLedger(QList<LedgerLine> rows) : rows_(std::move(rows)) {
    if (rows_.size() > kLineRows) rows_.resize(kLineRows);
}

void DayLedger::setRow(int index, LedgerLine line) {
    // The index is not checked here; the caller keeps it below size(), as addLedgerLine does by
    // looping over the rows.
    rows_[index] = std::move(line);
}

void DayLedger::removeRow(int index) {
    // After row 2 is removed the old row 3 answers to 2, so a loop that removes several rows
    // should run from the last one up.
    rows_.removeAt(index);
}

bool DayLedger::placeInFreeRow(LedgerLine line) {
    // Gaps are filled before the list grows, so the other rows keep their index.
    for (LedgerLine& row : rows_) {
        if (row.isFree()) {
            row = std::move(line);
            return true;
        }
    }
    if (rows_.size() >= kLineRows) return false;
    rows_.append(std::move(line));
    return true;
}

// Positions in this list are not row indexes: rows A, free, B give A, B, so B is 1 here but 2 for
// at().
QList<LedgerLine> DayLedger::lines() const {
    QList<LedgerLine> taken;
    for (const LedgerLine& row : rows_) {
        if (!row.isFree()) taken.append(row);
    }
    return taken;
}

// ---------------------------------------------------------------- adding and summing

AddLineOutcome addLedgerLine(DayLedger& day, const QString& mealClass, const CatalogueItem& item) {
    return addLedgerLine(day, LedgerLine{mealClass, item.name, item.portion, item.energy});
}

AddLineOutcome addLedgerLine(DayLedger& day, const LedgerLine& line) {
    // The scan stops at the first row that fits either way, so a free row above a matching line
    // takes the new line and the item then stands twice.
    for (int i = 0; i < day.size(); ++i) {
        const LedgerLine& row = day.at(i);
        if (row.isFree()) {
            day.setRow(i, line);
            return AddLineOutcome::Added;
        }
        if (row.itemName == line.itemName && row.mealClass == line.mealClass) {
            // Works on a copy because row is a const reference into the ledger; setRow then
            // replaces the whole line at once.
            LedgerLine grown = row;
            grown.quantity = addedText(row.quantity, line.quantity);
            grown.energy = addedText(row.energy, line.energy);
            // 2 个 and 1 个 make 3 个; grams added to portions (or another portion) are grams.
            const bool samePortion = !row.portionName.isEmpty() &&
                                     row.portionName == line.portionName &&
                                     !line.portionCount.isEmpty();
            // Count and name are kept or cleared together, so no count is left without its
            // portion. Clearing them loses no amount, since the quantity above has already grown.
            grown.portionCount =
                samePortion ? addedText(row.portionCount, line.portionCount) : QString();
            grown.portionName = samePortion ? row.portionName : QString();
            day.setRow(i, std::move(grown));
            return AddLineOutcome::Grown;
        }
    }
    // Reached only when no row was free or matching, so the line is appended, or refused once
    // there are kLineRows rows.
    return day.placeInFreeRow(line) ? AddLineOutcome::Added : AddLineOutcome::Full;
}

QList<LedgerLine> copyLedgerLines(DayLedger& into, const DayLedger& from,
                                  const QString& mealClass) {
    QList<LedgerLine> leftOut;
    // lines() returns a list of its own, so the loop is not disturbed even when both arguments are
    // the same ledger.
    for (const LedgerLine& line : from.lines()) {
        if (!mealClass.isEmpty() && line.mealClass != mealClass) continue;
        // The loop goes on after a line finds no room, because a later one may still grow a row of
        // its item and class. The lines left out need not be the last ones.
        if (addLedgerLine(into, line) == AddLineOutcome::Full) leftOut.append(line);
    }
    return leftOut;
}

QString linesLeftOutMessage(const QList<LedgerLine>& leftOut) {
    QStringList names;
    for (const LedgerLine& line : leftOut) names.append(u'“' + line.itemName + u'”');
    // The names go in last, so a "%" sign in an item name is not read as a placeholder by a later
    // arg.
    return QStringLiteral("当天的记录已满%1行，有%2条没有复制：%3。")
        .arg(DayLedger::kLineRows)
        .arg(leftOut.size())
        .arg(names.join(u'、'));
}

LedgerLine withQuantity(const LedgerLine& line, const QString& quantity) {
    LedgerLine changed = line;
    changed.quantity = quantity;
    changed.portionCount.clear();
    changed.portionName.clear();
    const double before = textToNumber(line.quantity);
    const double after = textToNumber(quantity);
    // before is the divisor and so has to be above 0. An energy cell that is no plain number is
    // kept as it stands. For 30 minutes at 200 kcal corrected to 45, the energy becomes 200 * 45 /
    // 30 = 300.
    if (approxGt(before, 0.0) && approxGt(after, 0.0) && isPlainNumber(line.energy)) {
        changed.energy = numberToText(textToNumber(line.energy) * after / before);
    }
    return changed;
}

std::optional<QString> quantityProblem(QStringView typed) {
    const QString text = normaliseTypedNumber(typed);
    if (isPlainNumber(text) && kQuantityRange.contains(textToNumber(text))) return std::nullopt;
    // The bounds shown are read from the range that was tested, so the message follows when the
    // range changes.
    return QStringLiteral("数量必须是大于%1、不超过%2的数字（克或分钟）")
        .arg(numberToText(kQuantityRange.low), numberToText(kQuantityRange.high));
}

std::optional<QString> energyProblem(QStringView typed) {
    const QString text = normaliseTypedNumber(typed);
    if (isPlainNumber(text) && kEnergyRange.contains(textToNumber(text))) return std::nullopt;
    return QStringLiteral("热量必须是%1～%2之间的数字（大卡）")
        .arg(numberToText(kEnergyRange.low), numberToText(kEnergyRange.high));
}

bool isIntakeLine(const LedgerLine& row) {
    // A class name that is neither empty nor the exercise class counts as intake, even one the
    // program does not know.
    return !row.mealClass.isEmpty() && row.mealClass != exerciseClassName();
}

LedgerSums sumLedgerLines(const DayLedger& day) {
    LedgerSums sums;
    for (const LedgerLine& line : day.lines()) {
        (isIntakeLine(line) ? sums.intake : sums.exercise) += textToNumber(line.energy);
    }
    return sums;
}

DayTotals storedDayTotals(QStringView intake, QStringView exercise, QStringView basal) {
    return {textToNumber(intake), textToNumber(exercise), textToNumber(basal)};
}

// ---------------------------------------------------------------- captions and summary

TotalsCaptions totalsCaptions(const DayTotals& totals, bool loggedIn) {
    // Set to 0 before the balance is computed, so the balance agrees with the basal label. With
    // 1800 eaten, 300 exercised and a basal of 1500 the balance is 0 when logged in and 1500 when
    // not.
    const double basal = loggedIn ? totals.basal : 0.0;
    TotalsCaptions captions;
    captions.intake =
        QStringLiteral("共摄入：") + figureText(totals.intake) + QStringLiteral("大卡");
    captions.exercise =
        QStringLiteral("额外运动消耗:") + figureText(totals.exercise) + QStringLiteral("大卡");
    captions.basal =
        loggedIn ? QStringLiteral("基础热量消耗为:") + figureText(basal) + QStringLiteral(" 大卡")
                 : QStringLiteral("基础热量消耗为: 0 大卡");
    const DayTotals shown{totals.intake, totals.exercise, basal};
    captions.balance = QStringLiteral("今日实际热量平衡为:") + figureText(shown.balance()) +
                       QStringLiteral("大卡");
    return captions;
}

DaySummary composeDaySummary(const DayLedger& day, double basal) {
    DaySummary summary;
    for (const LedgerLine& line : day.lines()) {
        // Only the exercise class is measured in minutes; any other class cell means grams.
        const QString unit = line.mealClass == exerciseClassName() ? QStringLiteral("(分钟)")
                                                                   : QStringLiteral("(克)");
        summary.text += line.mealClass + kGap + line.itemName + kGap + line.quantity + unit + kGap +
                        line.energy + QStringLiteral("(大卡)") + kLineBreak;
    }
    const LedgerSums sums = sumLedgerLines(day);
    summary.totals = {sums.intake, sums.exercise, basal};
    // Passing true means the basal given is subtracted as it stands. The text has no basal line of
    // its own, so its balance can be lower than the intake less the exercise printed above it.
    const TotalsCaptions captions = totalsCaptions(summary.totals, true);
    summary.text += captions.intake + kLineBreak + captions.exercise + kLineBreak +
                    captions.balance + kLineBreak;
    return summary;
}

}  // namespace tarvelo
