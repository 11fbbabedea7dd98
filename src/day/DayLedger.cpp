/*
 * Does the arithmetic and wording of a day's ledger on text cells, which become numbers for a sum
 * or a proportion and then text again. addLedgerLine grows a line or fills a row, sumLedgerLines
 * adds up the taken rows, and composeDaySummary hands those sums to totalsCaptions. Free rows may
 * lie between taken ones, so the sum and the summary both go through lines().
 */
#include "day/DayLedger.h"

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
    // The size test is needed because resize would also lengthen a shorter list with free rows. A
    // list of 21 rows keeps its first 19.
    if (rows_.size() > kLineRows) rows_.resize(kLineRows);
}

void DayLedger::setRow(int index, LedgerLine line) {
    rows_[index] = std::move(line);
}

void DayLedger::removeRow(int index) {
    rows_.removeAt(index);
}

bool DayLedger::placeInFreeRow(LedgerLine line) {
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

// The result is packed: with a free row at index 1, the line at index 2 comes out second. Its
// positions do not fit setRow or removeRow.
QList<LedgerLine> DayLedger::lines() const {
    QList<LedgerLine> taken;
    for (const LedgerLine& row : rows_) {
        if (!row.isFree()) taken.append(row);
    }
    return taken;
}

// ---------------------------------------------------------------- adding and summing

AddLineOutcome addLedgerLine(DayLedger& day, const QString& mealClass, const CatalogueItem& item) {
    for (int i = 0; i < day.size(); ++i) {
        const LedgerLine& row = day.at(i);
        // A free row above the item's own line takes the serving: with egg, a free row and milk in
        // one class, adding milk makes a second milk line at index 1.
        if (row.isFree()) {
            day.setRow(i, {mealClass, item.name, item.portion, item.energy});
            return AddLineOutcome::Added;
        }
        if (row.itemName == item.name && row.mealClass == mealClass) {
            LedgerLine grown = row;
            grown.quantity = addedText(row.quantity, item.portion);
            grown.energy = addedText(row.energy, item.energy);
            day.setRow(i, std::move(grown));
            return AddLineOutcome::Grown;
        }
    }
    // Reached when no row is free or matches, so this appends a line or, with 19 rows taken, gives
    // Full.
    return day.placeInFreeRow({mealClass, item.name, item.portion, item.energy})
               ? AddLineOutcome::Added
               : AddLineOutcome::Full;
}

LedgerLine withQuantity(const LedgerLine& line, const QString& quantity) {
    LedgerLine changed = line;
    changed.quantity = quantity;
    const double before = textToNumber(line.quantity);
    const double after = textToNumber(quantity);
    // The old quantity is the divisor. A new quantity of 0 would turn the energy into 0, which no
    // later correction could scale back. An energy that is not a plain number keeps its text,
    // while the quantity still changes.
    if (approxGt(before, 0.0) && approxGt(after, 0.0) && isPlainNumber(line.energy)) {
        changed.energy = numberToText(textToNumber(line.energy) * after / before);
    }
    return changed;
}

std::optional<QString> quantityProblem(QStringView typed) {
    const QString text = normaliseTypedNumber(typed);
    if (isPlainNumber(text) && kQuantityRange.contains(textToNumber(text))) return std::nullopt;
    // The limits shown come from the range just tested, so message and test stay in step.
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
    // Zeroed here and not just in its caption, because the balance uses it too: intake 1800,
    // exercise 300 and basal 1500 give 0 logged in and 1500 logged out.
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
    // Passing true keeps the given basal in the balance. The text has no basal caption, so with a
    // basal above 0 the balance it states is lower than intake less exercise.
    const TotalsCaptions captions = totalsCaptions(summary.totals, true);
    summary.text += captions.intake + kLineBreak + captions.exercise + kLineBreak +
                    captions.balance + kLineBreak;
    return summary;
}

}  // namespace tarvelo
