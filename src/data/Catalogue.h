#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QVariantList>
#include <optional>

struct sqlite3;

namespace tarvelo {

class DatabaseConnection;

// Fills the food and exercise tables of a new database from the catalogue files that are
// compiled into the program. The caller wraps it in the creating transaction.
bool insertShippedCatalogue(DatabaseConnection& db);

// Inserts the shipped protein, fat, carbohydrate, fibre and sodium of each shipped food into
// 营养成分 (an unknown figure as NULL): of every food, or only of those whose row in 食物 has
// the shipped 编号 and 名字 (a file made before the figures were kept). Runs inside the
// caller's transaction.
enum class ShippedFoods { All, OnlyWhereNamesMatch };
bool insertShippedNutrients(sqlite3* handle, ShippedFoods which);

// Inserts the shipped household portions (portions.tsv) into 食物份量, each only where the
// file's 食物 row of its 编号 has its 名字. Runs inside the caller's transaction.
bool insertShippedPortions(sqlite3* handle);

// One table of a catalogue file: UTF-8, tab-separated, a header line naming the columns, then
// one line per row. Each row holds the named columns in the order asked for, the first as the
// integer 编号 and the others as texts. None when a named column is missing, a line has
// another number of fields than the header, or a 编号 is not a whole number.
std::optional<QList<QVariantList>> readCatalogueTable(const QByteArray& content,
                                                      const QStringList& columns);

}  // namespace tarvelo
