#pragma once

#include <QString>
#include <array>

#include "day/Nutrients.h"

namespace tarvelo {

class DatabaseConnection;

// Foods the user adds to the catalogue, and the personal food list 我的食物库.

// A food as typed into the custom-food panel. The unit box is only shown, never stored.
struct CustomFood {
    QString name;      // 名字
    QString quantity;  // 份量: the portion the energy refers to
    QString energy;    // 热量: kilocalories of that portion
    // Protein, fat, carbohydrate, fibre (grams) and sodium (milligrams) of that portion, each
    // optional: an empty text is unknown.
    std::array<QString, kNutrientCount> nutrients{};
};

// Why the typed food cannot be stored, as the message the user sees; empty when it can.
// Its figures are read as normaliseTypedNumber makes them (full-width digits and stops as
// ASCII ones). Checks what needs no database: the name is not empty, and the quantity and the
// energy are numbers greater than 0, the quantity within kQuantityRange and the energy within
// kEnergyRange. A nutrient figure, where typed, is a number not below 0, and no more grams
// (or of sodium, milligrams: a thousand a gram) than the quantity weighs.
QString customFoodProblem(const CustomFood& food);
// The typed nutrient figures as numbers; unknown where a box was left empty.
NutrientFigures customFoodNutrients(const CustomFood& food);

enum class CustomFoodOutcome {
    Added,    // stored in 食物 and put on the personal list
    Refused,  // the typed values cannot be stored; nothing was written
    Failed,   // the database did not take it; nothing was written
};
struct CustomFoodResult {
    CustomFoodOutcome outcome = CustomFoodOutcome::Failed;
    QString message;         // what to tell the user; empty after Added
    qint64 number = 0;       // the new food's 编号 after Added
    CustomFood stored = {};  // the food as stored, after Added
};

// Checks the food, then stores it under the next free 编号 (one more than the largest, 1 in
// an empty catalogue) with the texts as typed (the figures' full-width forms in ASCII, as
// normaliseTypedNumber gives them), its nutrient figures beside it where any was typed, and
// puts it on the personal list, in one transaction. A name that 食物 already
// holds is refused with "食物名称已存在".
CustomFoodResult addCustomFood(DatabaseConnection& db, const CustomFood& food);

enum class MyFoodOutcome {
    Done,        // the list was changed (a removal that found no entry also counts)
    NoSuchFood,  // 食物 has no row of that name; nothing changed
    Failed,      // the statement failed; nothing changed
};

// Puts the first 食物 of that name (in 编号 order) on the personal list; the same food may
// stand on it more than once.
MyFoodOutcome addToMyFoodList(DatabaseConnection& db, const QString& name);
// Takes every entry of the first 食物 of that name off the personal list.
MyFoodOutcome removeFromMyFoodList(DatabaseConnection& db, const QString& name);

}  // namespace tarvelo
