#pragma once

#include <QHash>
#include <QString>
#include <array>
#include <optional>

namespace tarvelo {

class DayLedger;

// Protein, fat, carbohydrate, dietary fibre and sodium: the figures a food carries beside its
// energy, and what a day's lines add up to. Nothing here touches the database or a widget.

enum class Nutrient { Protein, Fat, Carbohydrate, Fibre, Sodium };
inline constexpr int kNutrientCount = 5;
inline constexpr std::array<Nutrient, kNutrientCount> kNutrients = {
    Nutrient::Protein, Nutrient::Fat, Nutrient::Carbohydrate, Nutrient::Fibre, Nutrient::Sodium};

inline int indexOf(Nutrient n) {
    return static_cast<int>(n);
}
// 蛋白质, 脂肪, 碳水化合物, 膳食纤维, 钠: also the names of the columns that hold them.
QString nutrientName(Nutrient n);
// 克, or 毫克 for sodium.
QString nutrientUnit(Nutrient n);

// One figure per nutrient; none where it is not known (the food was never analysed for it, or
// nobody typed it). Unknown is never counted as 0.
using NutrientFigures = std::array<std::optional<double>, kNutrientCount>;

// A food's figures for its portion (份量), as its energy (热量) is for that portion.
struct FoodNutrients {
    QString portion;  // 份量 as stored: grams
    NutrientFigures figures;

    bool operator==(const FoodNutrients&) const = default;
};
// Foods by their exact 名字.
using NutrientsByName = QHash<QString, FoodNutrients>;

// A food's figures scaled to another weight in grams, as a line's energy is scaled: figure ×
// grams / portion. Unknown where the figure is, or where the portion is not above 0.
NutrientFigures scaledNutrients(const FoodNutrients& food, double grams);

// What the food lines of a day add up to, for each nutrient: the sum over the lines whose
// figure is known, and how many food lines lack it (their food has no figure, is not in the
// catalogue, or its quantity is no number to scale by).
struct NutrientSum {
    double amount = 0.0;
    int lacking = 0;

    bool operator==(const NutrientSum&) const = default;
};
struct DayNutrients {
    std::array<NutrientSum, kNutrientCount> sums{};
    int foodLines = 0;  // lines of the four meal classes; exercise lines carry no nutrients

    const NutrientSum& operator[](Nutrient n) const { return sums[indexOf(n)]; }
    // Whether any food line gave a figure for it: a day whose every line lacks it has no
    // amount to show or to hold against a goal.
    bool isKnown(Nutrient n) const { return (*this)[n].lacking < foodLines; }
    bool operator==(const DayNutrients&) const = default;
};
DayNutrients sumDayNutrients(const DayLedger& day, const NutrientsByName& foods);

// The energy of the day's protein, fat and carbohydrate at 4, 9 and 4 kilocalories a gram.
struct EnergySplit {
    double protein = 0.0;
    double fat = 0.0;
    double carbohydrate = 0.0;

    double total() const { return protein + fat + carbohydrate; }
    bool operator==(const EnergySplit&) const = default;
};
EnergySplit energySplit(const DayNutrients& day);

// A daily goal: the amount should lie within [low, high]; a missing end is no bound.
struct NutrientRange {
    std::optional<double> low;
    std::optional<double> high;

    bool isEmpty() const { return !low && !high; }
    bool operator==(const NutrientRange&) const = default;
};
using NutrientGoals = std::array<NutrientRange, kNutrientCount>;

// The adult defaults of the Chinese dietary guidelines, from the day's energy need in
// kilocalories: carbohydrate 50–65 %, fat 20–30 % and protein 10–15 % of the energy (at 4, 9
// and 4 kcal a gram), dietary fibre 25–30 g, sodium below 2,000 mg. Without an energy need
// (0) the three energy shares have no goal.
NutrientGoals defaultNutrientGoals(double energyNeed);

enum class GoalMark { Within, Below, Above };
// Where an amount stands against its goal; an empty goal holds everything.
GoalMark goalMark(double amount, const NutrientRange& goal);

// "52.3克", "1800毫克": a figure as the window shows it, one decimal at most.
QString nutrientAmountText(Nutrient n, double amount);
// "60～90克", "≤2000毫克", "≥25克"; empty for an empty goal.
QString nutrientGoalText(Nutrient n, const NutrientRange& goal);

// The lines a food's details tip adds: a heading, then the five figures per 100 g, one a line,
// "未测" where unknown; each line begun with "\r\n".
QString nutrientTipLines(const FoodNutrients& food);

// The day's nutrients as one line of the day summary, ended by "\r\n": each nutrient with its
// amount, how many lines lack it, and whether it is below or above its goal ("未测" where no
// line gave a figure). Empty when the day has no food line.
QString nutrientSummaryLine(const DayNutrients& day, const NutrientGoals& goals);

}  // namespace tarvelo
