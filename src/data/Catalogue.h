#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QVariantList>
#include <optional>

namespace tarvelo {

class DatabaseConnection;

// Fills the food and exercise tables of a new database from the catalogue files that are
// compiled into the program. The caller wraps it in the creating transaction.
bool insertShippedCatalogue(DatabaseConnection& db);

// One table of a catalogue file: UTF-8, tab-separated, a header line naming the columns, then
// one line per row. Each row holds the named columns in the order asked for, the first as the
// integer 编号 and the others as texts. None when a named column is missing, a line has
// another number of fields than the header, or a 编号 is not a whole number.
std::optional<QList<QVariantList>> readCatalogueTable(const QByteArray& content,
                                                      const QStringList& columns);

}  // namespace tarvelo
