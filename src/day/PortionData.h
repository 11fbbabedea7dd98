#pragma once

#include <QList>
#include <QString>

#include "day/Portions.h"

namespace tarvelo {

class DatabaseConnection;

// The household portions of the catalogue's foods. Every statement lives in PortionData.cpp.

// The portions of the food the ledger names so (the first 食物 row of that 名字, as a line
// finds its food), in the order they were stored; none for an exercise, an unknown name or a
// file without the table.
QList<FoodPortion> loadFoodPortions(const DatabaseConnection& db, const QString& foodName);

// Stores a portion of the food, in place of one of the same name, in one transaction; false,
// with nothing changed, when no food has that name or the write failed (writeProblem says
// why). Catalogue data, as a custom food is: stored at once, not with the day's lines.
bool storeFoodPortion(DatabaseConnection& db, const QString& foodName, const FoodPortion& portion);

}  // namespace tarvelo
