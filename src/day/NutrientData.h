#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

#include "data/DiaryRow.h"
#include "day/Nutrients.h"

namespace tarvelo {

class DatabaseConnection;
class DayLedger;

// The nutrients' reads and writes. Every statement on 营养成分 and 营养目标 lives in
// NutrientData.cpp. A file without those tables (made before them, and not yet opened for
// writing) reads as one where every figure is unknown and no goal is set.

// The figures of the foods of those names: for each name, the first 食物 row in 编号 order,
// as a ledger line takes it. A name 食物 does not hold is left out.
NutrientsByName loadFoodNutrients(const DatabaseConnection& db, const QStringList& names);

// What the food lines of the day add up to, each food looked up by its name.
DayNutrients loadDayNutrients(const DatabaseConnection& db, const DayLedger& lines);

// The figures of one 食物 row; none when there is no such row.
std::optional<FoodNutrients> loadFoodNutrients(const DatabaseConnection& db, qint64 number);

// Stores a food's figures (for its 份量) under its 编号, replacing what it had; unknown ones
// as NULL. Creates the table where the file lacks it. Runs as one statement of the caller's
// transaction, or as its own.
bool storeFoodNutrients(DatabaseConnection& db, qint64 number, const NutrientFigures& figures);

// The goals a user set, per nutrient; none where the user keeps the default.
using OwnNutrientGoals = std::array<std::optional<NutrientRange>, kNutrientCount>;
OwnNutrientGoals loadOwnNutrientGoals(const DatabaseConnection& db, const QString& user);
// Replaces the user's goals with these, in one transaction; other users' stay as they are.
// Only over the goals known to be stored (as they were read or last saved): when another
// program stored others since, nothing is written and the outcome says so. On a save known
// becomes the goals.
SaveOutcome saveOwnNutrientGoalsOver(DatabaseConnection& db, const QString& user,
                                     const OwnNutrientGoals& goals, OwnNutrientGoals& known);

// The goals that hold for the user: their own where they set one, the default from an energy
// need elsewhere.
NutrientGoals effectiveNutrientGoals(const OwnNutrientGoals& own, const NutrientGoals& defaults);
// The goals of a day of the user's: the defaults follow that day's need (its basal figure, the
// one its balance is computed with), not the need the user has today.
NutrientGoals dayNutrientGoals(const DatabaseConnection& db, const QString& user, double dayNeed);

}  // namespace tarvelo
