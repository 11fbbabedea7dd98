/*
 * Keeps the meal classes in one fixed table and answers lookups by scanning it, from name to code
 * and from code to name or kind. An unmatched key gives an empty result, not an error.
 */
#include "day/MealClasses.h"

namespace tarvelo {

const std::array<MealClass, kMealClassCount>& mealClasses() {
    static const std::array<MealClass, kMealClassCount> table = {{
        {1, QStringLiteral("早餐"), MealKind::Food},
        {2, QStringLiteral("午餐"), MealKind::Food},
        {3, QStringLiteral("晚餐"), MealKind::Food},
        {4, QStringLiteral("点心"), MealKind::Food},
        {5, QStringLiteral("运动"), MealKind::Exercise},
    }};
    return table;
}

// Matches the whole text exactly: "午餐" gives 2, while the same name with a space gives none.
std::optional<int> mealClassCode(QStringView name) {
    for (const MealClass& meal : mealClasses()) {
        if (meal.name == name) return meal.code;
    }
    return std::nullopt;
}

QString mealClassName(int code) {
    for (const MealClass& meal : mealClasses()) {
        if (meal.code == code) return meal.name;
    }
    return {};
}

std::optional<MealKind> mealClassKind(int code) {
    for (const MealClass& meal : mealClasses()) {
        if (meal.code == code) return meal.kind;
    }
    return std::nullopt;
}

// Does no range check, so a code outside the table is turned into text too.
QString mealClassCodeText(int code) {
    return QString::number(code);
}

const QString& exerciseClassName() {
    // Relies on the exercise class being the last table entry.
    return mealClasses()[kMealClassCount - 1].name;
}

QString quantityUnit(MealKind kind) {
    return kind == MealKind::Exercise ? QStringLiteral("分钟") : QStringLiteral("克");
}

}  // namespace tarvelo
