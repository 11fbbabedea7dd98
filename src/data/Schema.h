#pragma once

#include <QString>

namespace tarvelo {

class DatabaseConnection;

// Creates the six tables and their indexes in an empty database.
bool createSchema(DatabaseConnection& db);

// Reads (never writes) an opened file and says, as a sentence for the user, why it is
// not a usable database of ours; empty when it is.
QString checkSchema(DatabaseConnection& db);

}  // namespace tarvelo
