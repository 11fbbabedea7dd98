#pragma once

namespace tarvelo {

class DatabaseConnection;

// Fills the food and exercise tables of a new database from the catalogue files that are
// compiled into the program. The caller wraps it in the creating transaction.
bool insertShippedCatalogue(DatabaseConnection& db);

}  // namespace tarvelo
