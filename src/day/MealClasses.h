#pragma once

#include <QString>
#include <QStringView>
#include <array>
#include <optional>

namespace tarvelo {

// The five classes a ledger line belongs to. The name is what the grid and the class tabs
// show; the code is what a stored line keeps in 当前盈亏.盈亏类, as the text "1" to "5".
enum class MealKind { Food, Exercise };

struct MealClass {
    int code;
    QString name;
    MealKind kind;
};

inline constexpr int kMealClassCount = 5;

// Codes 1 to 5 in code order: 早餐, 午餐, 晚餐, 点心, 运动.
const std::array<MealClass, kMealClassCount>& mealClasses();

// The code of a class name; none for any other text, the empty one included.
std::optional<int> mealClassCode(QStringView name);
// The name of a code; empty for a code outside 1 to 5.
QString mealClassName(int code);
// Whether a code is a food or the exercise class; none for a code outside 1 to 5.
std::optional<MealKind> mealClassKind(int code);
// How the code is stored in 盈亏类.
QString mealClassCodeText(int code);

// The exercise class: its lines count as consumption, its quantities are minutes.
const QString& exerciseClassName();

// What a line's quantity counts: 分钟 for an exercise, 克 for a food.
QString quantityUnit(MealKind kind);

}  // namespace tarvelo
