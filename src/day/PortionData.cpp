/*
 * Keeps the named gram amounts of foods in 食物份量, read and written by food name. Both directions
 * resolve the name to the lowest 编号 carrying it, so where several foods share a name, a stored
 * portion is found again under the same one.
 */
#include "day/PortionData.h"

#include "data/Database.h"
#include "data/Schema.h"

namespace tarvelo {

namespace {

constexpr const char* kFoodNumber = "SELECT 编号 FROM 食物 WHERE 名字 = ? ORDER BY 编号 LIMIT 1";
constexpr const char* kFoodPortions =
    "SELECT 份量名, 克数 FROM 食物份量 WHERE 编号 = "
    "(SELECT 编号 FROM 食物 WHERE 名字 = ? ORDER BY 编号 LIMIT 1) ORDER BY rowid";
constexpr const char* kDeletePortion = "DELETE FROM 食物份量 WHERE 编号 = ? AND 份量名 = ?";
constexpr const char* kInsertPortion = "INSERT INTO 食物份量 (编号, 份量名, 克数) VALUES (?, ?, ?)";

}  // namespace

QList<FoodPortion> loadFoodPortions(const DatabaseConnection& db, const QString& foodName) {
    QList<FoodPortion> portions;
    RecordSet rows = db.runQuery(kFoodPortions, {foodName});
    for (rows.moveFirst(); !rows.isPastEnd(); rows.moveNext())
        portions.append({rows.text(1), rows.text(2)});
    rows.closeRecordSet();
    return portions;
}

bool storeFoodPortion(DatabaseConnection& db, const QString& foodName, const FoodPortion& portion) {
    return db.runInTransaction([&] {
        RecordSet food = db.runQuery(kFoodNumber, {foodName});
        food.moveFirst();
        if (food.isPastEnd()) {
            db.refuseWrite(QStringLiteral("食物库中没有“%1”").arg(foodName));
            return false;
        }
        const qint64 number = food.readField(1).toLongLong();
        food.closeRecordSet();
        // The chain stops at the first failure and hands false to the transaction. The table may
        // not exist yet, so it comes before the delete. Deleting before inserting replaces a
        // portion of the same name, which then stands last in the rowid order of loadFoodPortions.
        return createPortionTables(db) &&
               db.executeStatement(kDeletePortion, {number, portion.name}) &&
               db.executeStatement(kInsertPortion, {number, portion.name, portion.grams});
    });
}

}  // namespace tarvelo
