/*
 * Turns per-portion food figures into a day's totals, goals and display texts. scaledNutrients
 * fits a food to a weight, sumDayNutrients adds the results over the day's food lines, and
 * goalMark and the text functions compare and word the totals. An unknown figure travels as an
 * empty optional and ends up in a count of lacking lines, so it is not mistaken for a measured
 * zero.
 */
#include "day/Nutrients.h"

#include "data/Numbers.h"
#include "day/DayLedger.h"

namespace tarvelo {

QString nutrientName(Nutrient n) {
    switch (n) {
        case Nutrient::Protein:
            return QStringLiteral("蛋白质");
        case Nutrient::Fat:
            return QStringLiteral("脂肪");
        case Nutrient::Carbohydrate:
            return QStringLiteral("碳水化合物");
        case Nutrient::Fibre:
            return QStringLiteral("膳食纤维");
        case Nutrient::Sodium:
            return QStringLiteral("钠");
    }
    return {};
}

QString nutrientUnit(Nutrient n) {
    return n == Nutrient::Sodium ? QStringLiteral("毫克") : QStringLiteral("克");
}

// With a portion of "50" and 6 g of protein, 150 grams gives 6 * 150 / 50 = 18. Zero grams gives a
// known 0, which is different from unknown.
NutrientFigures scaledNutrients(const FoodNutrients& food, double grams) {
    NutrientFigures scaled;
    // Returning here leaves all figures unknown and keeps the division below from meeting a zero
    // portion.
    if (!isPositiveNumber(food.portion, NumberForm::Plain)) return scaled;
    const double portion = textToNumber(food.portion);
    for (int i = 0; i < kNutrientCount; ++i) {
        if (food.figures[i]) scaled[i] = *food.figures[i] * grams / portion;
    }
    return scaled;
}

DayNutrients sumDayNutrients(const DayLedger& day, const NutrientsByName& foods) {
    DayNutrients total;
    for (const LedgerLine& line : day.lines()) {
        if (!isIntakeLine(line)) continue;
        // Counted before the lookup, so a food missing from the catalogue still counts as a line
        // and is then recorded as lacking.
        ++total.foodLines;
        NutrientFigures figures;
        const auto food = foods.constFind(line.itemName);
        // A quantity that is no plain number is nothing to scale by (an empty one is 0 g).
        const QString quantity = line.quantity.trimmed();
        if (food != foods.constEnd() && (quantity.isEmpty() || isPlainNumber(quantity))) {
            figures = scaledNutrients(*food, textToNumber(quantity));
        }
        // Each food line adds to either the amount or the lacking count of a nutrient, which is
        // what isKnown relies on. Two lines, one giving 5.2 g and one without a figure, end as
        // amount 5.2, lacking 1, foodLines 2.
        for (int i = 0; i < kNutrientCount; ++i) {
            if (figures[i]) {
                total.sums[i].amount += *figures[i];
            } else {
                ++total.sums[i].lacking;
            }
        }
    }
    return total;
}

// Lines without a figure contribute nothing, so the split covers only the known amounts: 50 g of
// fat gives 450.
EnergySplit energySplit(const DayNutrients& day) {
    return {day[Nutrient::Protein].amount * 4, day[Nutrient::Fat].amount * 9,
            day[Nutrient::Carbohydrate].amount * 4};
}

NutrientGoals defaultNutrientGoals(double energyNeed) {
    NutrientGoals goals;
    // Without a positive need the three ranges stay empty, and goalMark then answers Within for
    // them.
    if (energyNeed > 0) {
        const auto share = [energyNeed](double low, double high, double kcalPerGram) {
            return NutrientRange{energyNeed * low / kcalPerGram, energyNeed * high / kcalPerGram};
        };
        // For a need of 2000 this gives 2000 * 0.10 / 4 = 50 to 75 g of protein, about 44.4 to
        // 66.7 g of fat and 250 to 325 g of carbohydrate.
        goals[indexOf(Nutrient::Protein)] = share(0.10, 0.15, 4);
        goals[indexOf(Nutrient::Fat)] = share(0.20, 0.30, 9);
        goals[indexOf(Nutrient::Carbohydrate)] = share(0.50, 0.65, 4);
    }
    goals[indexOf(Nutrient::Fibre)] = {25.0, 30.0};
    goals[indexOf(Nutrient::Sodium)] = {std::nullopt, 2000.0};
    return goals;
}

GoalMark goalMark(double amount, const NutrientRange& goal) {
    // Compared as shown: 2000.04 mg reads 2000 and is not above a goal of 2000.
    const double shown = textToNumber(figureText(amount));
    // The bound is rounded like the amount: 44.41 against a low end of 44.444 compares 44.4 with
    // 44.4 and is Within. Both ends belong to the range.
    if (goal.low && approxLt(shown, textToNumber(figureText(*goal.low)))) return GoalMark::Below;
    if (goal.high && approxGt(shown, textToNumber(figureText(*goal.high)))) return GoalMark::Above;
    return GoalMark::Within;
}

QString nutrientAmountText(Nutrient n, double amount) {
    return figureText(amount) + nutrientUnit(n);
}

QString nutrientGoalText(Nutrient n, const NutrientRange& goal) {
    // Tested first, so the two returns below deal with ranges that have one end.
    if (goal.low && goal.high) {
        return figureText(*goal.low) + u'～' + figureText(*goal.high) + nutrientUnit(n);
    }
    if (goal.high) return u'≤' + figureText(*goal.high) + nutrientUnit(n);
    if (goal.low) return u'≥' + figureText(*goal.low) + nutrientUnit(n);
    return {};
}

QString nutrientTipLines(const FoodNutrients& food) {
    // Converts whatever portion the food is stored for: 30 mg of sodium in a portion of "50" reads
    // 60 mg. An unusable portion makes all five figures read as unknown.
    const NutrientFigures per100 = scaledNutrients(food, 100);
    const auto figure = [&](Nutrient n) {
        const auto& value = per100[indexOf(n)];
        return nutrientName(n) + QStringLiteral(": ") +
               (value ? nutrientAmountText(n, *value) : QStringLiteral("未测"));
    };
    const QString lineBreak = QStringLiteral("\r\n");
    QString lines = lineBreak + QStringLiteral("营养成分(每100克):");
    for (Nutrient n : kNutrients) lines += lineBreak + figure(n);
    return lines;
}

QString nutrientSummaryLine(const DayNutrients& day, const NutrientGoals& goals) {
    if (day.foodLines == 0) return {};
    QStringList parts;
    for (Nutrient n : kNutrients) {
        const NutrientSum& sum = day[n];
        // Must come before the goal check: an unknown nutrient has amount 0 and would otherwise be
        // reported as below its goal.
        if (!day.isKnown(n)) {
            parts.append(nutrientName(n) + QStringLiteral("未测"));
            continue;
        }
        QString part = nutrientName(n) + nutrientAmountText(n, sum.amount);
        if (sum.lacking > 0) part += QStringLiteral("(%1项未测)").arg(sum.lacking);
        // A partly known sum is still held against the goal, with the lacking count beside it.
        // Protein of 40 g with one lacking line and a goal of 50 to 75 reads
        // "蛋白质40克(1项未测)，低于目标50～75克".
        switch (goalMark(sum.amount, goals[indexOf(n)])) {
            case GoalMark::Below:
                part += QStringLiteral("，低于目标") + nutrientGoalText(n, goals[indexOf(n)]);
                break;
            case GoalMark::Above:
                part += QStringLiteral("，高于目标") + nutrientGoalText(n, goals[indexOf(n)]);
                break;
            case GoalMark::Within:
                break;
        }
        parts.append(part);
    }
    return QStringLiteral("营养素：") + parts.join(QStringLiteral("；")) + QStringLiteral("\r\n");
}

}  // namespace tarvelo
