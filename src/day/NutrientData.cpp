#include "day/NutrientData.h"


#include <QSet>
#include <QVariantList>

#include "data/Database.h"
#include "data/Numbers.h"
#include "data/Schema.h"
#include "day/DayLedger.h"
#include "day/DayLedgerData.h"

namespace tarvelo {

namespace {

// ---------------------------------------------------------------- statements

// The foods of a list of names in one statement (a placeholder a name), in 编号 order: the
// first row of each name is the one a ledger line takes.
constexpr const char* kFoodsByName =
    "SELECT f.名字, f.份量, n.蛋白质, n.脂肪, n.碳水化合物, n.膳食纤维, n.钠 FROM 食物 f "
    "LEFT JOIN 营养成分 n ON n.编号 = f.编号 WHERE f.名字 IN (%1) ORDER BY f.编号";
constexpr const char* kFoodByNumber =
    "SELECT f.份量, n.蛋白质, n.脂肪, n.碳水化合物, n.膳食纤维, n.钠 FROM 食物 f "
    "LEFT JOIN 营养成分 n ON n.编号 = f.编号 WHERE f.编号 = ? ORDER BY f.编号 LIMIT 1";
// The same for a file without the table of figures.
constexpr const char* kPortionsByName =
    "SELECT 名字, 份量 FROM 食物 WHERE 名字 IN (%1) ORDER BY 编号";
constexpr const char* kPortionByNumber = "SELECT 份量 FROM 食物 WHERE 编号 = ? LIMIT 1";

constexpr const char* kStoreFigures =
    "INSERT OR REPLACE INTO 营养成分 (编号, 蛋白质, 脂肪, 碳水化合物, 膳食纤维, 钠) "
    "VALUES (?, ?, ?, ?, ?, ?)";

constexpr const char* kOwnGoals = "SELECT 营养素, 下限, 上限 FROM 营养目标 WHERE 名字 = ?";
constexpr const char* kDeleteOwnGoals = "DELETE FROM 营养目标 WHERE 名字 = ?";
constexpr const char* kInsertOwnGoal =
    "INSERT INTO 营养目标 (名字, 营养素, 下限, 上限) VALUES (?, ?, ?, ?)";

bool hasFigures(const DatabaseConnection& db) {
    return db.handle() && hasTable(db.handle(), "营养成分");
}

// A stored figure: NULL or an empty text is unknown; so is a text that is no number.
std::optional<double> figureOf(const RecordSet& row, int column) {
    const QString text = row.text(column).trimmed();
    if (text.isEmpty() || !isPlainNumber(text)) return std::nullopt;
    return textToNumber(text);
}

std::optional<FoodNutrients> readFood(RecordSet& row, bool withFigures) {
    row.moveFirst();
    if (row.isPastEnd()) return std::nullopt;
    FoodNutrients food;
    food.portion = row.text(1);
    if (withFigures) {
        for (int i = 0; i < kNutrientCount; ++i) food.figures[i] = figureOf(row, i + 2);
    }
    row.closeRecordSet();
    return food;
}

QVariant storedFigure(const std::optional<double>& figure) {
    return figure ? QVariant(numberToText(*figure)) : QVariant();
}

}  // namespace

NutrientsByName loadFoodNutrients(const DatabaseConnection& db, const QStringList& names) {
    NutrientsByName foods;
    // In name order, so that each statement reads neighbouring pages of the name index: on the
    // large file the export's 24,652 names were found in half the time (0.19 s against 0.38 s,
    // the same statements run from Python).
    QStringList unique(QSet<QString>(names.begin(), names.end()).values());
    unique.removeAll(QString());
    unique.sort();
    QVariantList params;
    for (const QString& name : unique) params.append(name);
    if (params.isEmpty()) return foods;
    const bool withFigures = hasFigures(db);
    // A few hundred names a statement, well within SQLite's limit of bound values.
    constexpr qsizetype kChunk = 500;
    for (qsizetype from = 0; from < params.size(); from += kChunk) {
        const QVariantList chunk = params.mid(from, kChunk);
        // Only placeholders go into the statement's text; the names are bound.
        QStringList marks;
        marks.fill(QStringLiteral("?"), chunk.size());
        const QByteArray sql = QString::fromUtf8(withFigures ? kFoodsByName : kPortionsByName)
                                   .arg(marks.join(u','))
                                   .toUtf8();
        RecordSet rows = db.runQuery(std::string_view(sql.constData(), sql.size()), chunk);
        for (rows.moveFirst(); !rows.isPastEnd(); rows.moveNext()) {
            const QString name = rows.text(1);
            if (foods.contains(name)) continue;  // a later row of the same name
            FoodNutrients food;
            food.portion = rows.text(2);
            if (withFigures) {
                for (int i = 0; i < kNutrientCount; ++i) food.figures[i] = figureOf(rows, i + 3);
            }
            foods.insert(name, food);
        }
        rows.closeRecordSet();
    }
    return foods;
}

DayNutrients loadDayNutrients(const DatabaseConnection& db, const DayLedger& lines) {
    QStringList names;
    for (const LedgerLine& line : lines.lines()) names.append(line.itemName);
    return sumDayNutrients(lines, loadFoodNutrients(db, names));
}

std::optional<FoodNutrients> loadFoodNutrients(const DatabaseConnection& db, qint64 number) {
    const bool withFigures = hasFigures(db);
    RecordSet row = db.runQuery(withFigures ? kFoodByNumber : kPortionByNumber, {number});
    return readFood(row, withFigures);
}

bool storeFoodNutrients(DatabaseConnection& db, qint64 number, const NutrientFigures& figures) {
    if (!hasFigures(db) && !createNutrientTables(db)) return false;
    QVariantList values = {number};
    for (const auto& figure : figures) values.append(storedFigure(figure));
    return db.executeStatement(kStoreFigures, values);
}

OwnNutrientGoals loadOwnNutrientGoals(const DatabaseConnection& db, const QString& user) {
    OwnNutrientGoals own;
    if (!db.handle() || !hasTable(db.handle(), "营养目标")) return own;
    RecordSet rows = db.runQuery(kOwnGoals, {user});
    for (rows.moveFirst(); !rows.isPastEnd(); rows.moveNext()) {
        for (Nutrient n : kNutrients) {
            if (rows.text(1) != nutrientName(n)) continue;
            own[indexOf(n)] = NutrientRange{figureOf(rows, 2), figureOf(rows, 3)};
        }
    }
    rows.closeRecordSet();
    return own;
}

namespace {
// Inside the caller's transaction.
bool writeOwnGoals(DatabaseConnection& db, const QString& user, const OwnNutrientGoals& goals) {
    if (!createNutrientTables(db) || !db.executeStatement(kDeleteOwnGoals, {user})) return false;
    for (Nutrient n : kNutrients) {
        const std::optional<NutrientRange>& goal = goals[indexOf(n)];
        if (!goal) continue;
        if (!db.executeStatement(kInsertOwnGoal, {user, nutrientName(n), storedFigure(goal->low),
                                                  storedFigure(goal->high)})) {
            return false;
        }
    }
    return true;
}
}  // namespace

SaveOutcome saveOwnNutrientGoalsOver(DatabaseConnection& db, const QString& user,
                                     const OwnNutrientGoals& goals, OwnNutrientGoals& known) {
    const SaveOutcome outcome = saveOverKnown(
        db, [&] { return loadOwnNutrientGoals(db, user) == known; },
        [&] { return writeOwnGoals(db, user, goals); });
    if (outcome == SaveOutcome::Saved) known = goals;
    return outcome;
}

NutrientGoals effectiveNutrientGoals(const OwnNutrientGoals& own, const NutrientGoals& defaults) {
    NutrientGoals goals = defaults;
    for (int i = 0; i < kNutrientCount; ++i) {
        if (own[i]) goals[i] = *own[i];
    }
    return goals;
}

NutrientGoals dayNutrientGoals(const DatabaseConnection& db, const QString& user, double dayNeed) {
    return effectiveNutrientGoals(loadOwnNutrientGoals(db, user), defaultNutrientGoals(dayNeed));
}

}  // namespace tarvelo
