#include "data/Schema.h"

#include <sqlite3.h>

#include <QHash>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <array>
#include <string>

#include "data/Catalogue.h"
#include "data/Database.h"
#include "data/WriteFailure.h"

namespace tarvelo {

namespace {

// A category's subcategories read from the index alone: without it, choosing a category of
// 15,000 foods reads all 15,000 rows. Files made before it existed get it after their pages
// were found sound (addMissingIndexes).
constexpr const char* kFoodSubcategoryIndex =
    "CREATE INDEX IF NOT EXISTS 食物_大类_小类 ON 食物 (大类, 小类)";
// A user's days in day order (the latest weight, the latest day); added to older files the
// same way.
constexpr const char* kDiaryDayOrderIndex =
    "CREATE INDEX IF NOT EXISTS 日记_名字_日序 ON 日记 (名字, " TARVELO_DAY_NUMBER ")";

// Tables beside the six that hold the diary: a food's protein, fat, carbohydrate, fibre and
// sodium for its 份量 (NULL where not known), and the nutrient goals a user set (a row per
// user and nutrient; an empty end is no bound). Files made before them get them when first
// opened for writing (addMissingIndexes).
constexpr const char* kNutrientTable =
    "CREATE TABLE IF NOT EXISTS 营养成分 (编号 INTEGER PRIMARY KEY, 蛋白质 TEXT, 脂肪 TEXT, "
    "碳水化合物 TEXT, 膳食纤维 TEXT, 钠 TEXT)";
constexpr const char* kNutrientGoalTable =
    "CREATE TABLE IF NOT EXISTS 营养目标 (名字 TEXT, 营养素 TEXT, 下限 TEXT, 上限 TEXT)";
constexpr const char* kNutrientGoalIndex =
    "CREATE INDEX IF NOT EXISTS 营养目标_名字 ON 营养目标 (名字, 营养素)";

// The period each user last chose for the charts (全部, 最近30天, …); files made before it get
// it when first opened for writing (addMissingIndexes).
constexpr const char* kChartPeriodTable =
    "CREATE TABLE IF NOT EXISTS 图表期间 (名字 TEXT PRIMARY KEY, 期间 TEXT)";
// Household portions beside the six: a food's portions (个, 碗 …) by its 编号, and the
// portion a stored ledger line was entered in, keyed by the line (user, day, class, name and
// grams), so that 当前盈亏 keeps its columns and every reader of its grams reads them as
// before. Files made before them get them when first opened for writing.
constexpr const char* kFoodPortionTable =
    "CREATE TABLE IF NOT EXISTS 食物份量 (编号 INTEGER, 份量名 TEXT, 克数 TEXT)";
constexpr const char* kFoodPortionIndex =
    "CREATE INDEX IF NOT EXISTS 食物份量_编号 ON 食物份量 (编号, 份量名)";
constexpr const char* kLinePortionTable =
    "CREATE TABLE IF NOT EXISTS 饮食份量 (名字 TEXT, 日期 TEXT, 盈亏类 TEXT, 名称 TEXT, "
    "数量 TEXT, 份数 TEXT, 份量名 TEXT)";
constexpr const char* kLinePortionIndex =
    "CREATE INDEX IF NOT EXISTS 饮食份量_名字_日期 ON 饮食份量 (名字, 日期)";

// The whole schema. Every column holds text except the integer 编号 keys.
constexpr std::array kCreateStatements = {
    "CREATE TABLE 用户信息 (名字 TEXT, 身高 TEXT, 姓别 TEXT, 年龄 TEXT, 运动 TEXT, "
    "初始体重 TEXT, 目标体重 TEXT, 日期 TEXT, 基础热量 TEXT, 热量需求 TEXT)",
    "CREATE TABLE 日记 (编号 INTEGER PRIMARY KEY AUTOINCREMENT, 日期 TEXT, 名字 TEXT, "
    "日记 TEXT, 最新体重 TEXT, 总摄入 TEXT, 运动消耗 TEXT, 基础热量 TEXT)",
    "CREATE TABLE 当前盈亏 (盈亏类 TEXT, 食物ID TEXT, 名称 TEXT, 数量 TEXT, 单位 TEXT, "
    "总热 TEXT, 日期 TEXT, 名字 TEXT)",
    "CREATE TABLE 食物 (编号 INTEGER PRIMARY KEY, 名字 TEXT, 别名 TEXT, 热量 TEXT, 份量 TEXT, "
    "大类 TEXT, 小类 TEXT)",
    "CREATE TABLE 运动 (编号 INTEGER PRIMARY KEY, 名字 TEXT, 热量 TEXT, 份量 TEXT, 分类 TEXT)",
    "CREATE TABLE 我的食物库 (编号 INTEGER)",
    "CREATE INDEX 用户信息_名字 ON 用户信息 (名字)",
    "CREATE INDEX 日记_名字_日期 ON 日记 (名字, 日期)",
    "CREATE INDEX 当前盈亏_名字_日期 ON 当前盈亏 (名字, 日期, 盈亏类)",
    "CREATE INDEX 食物_名字 ON 食物 (名字)",
    "CREATE INDEX 食物_大类 ON 食物 (大类)",
    "CREATE INDEX 食物_小类 ON 食物 (小类)",
    kFoodSubcategoryIndex,
    kDiaryDayOrderIndex,
    "CREATE INDEX 运动_名字 ON 运动 (名字)",
    "CREATE INDEX 运动_分类 ON 运动 (分类)",
    kNutrientTable,
    kNutrientGoalTable,
    kNutrientGoalIndex,
    kChartPeriodTable,
    kFoodPortionTable,
    kFoodPortionIndex,
    kLinePortionTable,
    kLinePortionIndex,
};

// One probe per table naming every column the program reads or writes; it prepares only
// when the table and all of those columns exist.
constexpr std::array kProbes = {
    "SELECT 名字, 身高, 姓别, 年龄, 运动, 初始体重, 目标体重, 日期, 基础热量, 热量需求 FROM "
    "用户信息",
    "SELECT 编号, 日期, 名字, 日记, 最新体重, 总摄入, 运动消耗, 基础热量 FROM 日记",
    "SELECT 盈亏类, 食物ID, 名称, 数量, 单位, 总热, 日期, 名字 FROM 当前盈亏",
    "SELECT 编号, 名字, 别名, 热量, 份量, 大类, 小类 FROM 食物",
    "SELECT 编号, 名字, 热量, 份量, 分类 FROM 运动",
    "SELECT 编号 FROM 我的食物库",
};

// The tables and indexes this program makes (all of them ever made are still made here), by
// name, read from the statements that make them. A file of ours holds no other object: a
// trigger or a view runs statements of its own when the program reads or writes (a trigger may
// empty the diary at the next save), and a table or index nobody here made belongs to someone
// else's program.
const QHash<QString, QString>& objectsMadeHere() {
    static const QHash<QString, QString> made = [] {
        // "CREATE TABLE|INDEX [IF NOT EXISTS ]name", the name ending at a blank or a bracket.
        QHash<QString, QString> objects;
        for (const char* statement : kCreateStatements) {
            const QString text = QString::fromUtf8(statement);
            for (const QString& type : {QStringLiteral("table"), QStringLiteral("index")}) {
                const QString start = QStringLiteral("CREATE %1 ").arg(type.toUpper());
                if (!text.startsWith(start)) continue;
                QStringView rest = QStringView(text).mid(start.size());
                const QStringView ifNew = u"IF NOT EXISTS ";
                if (rest.startsWith(ifNew)) rest = rest.mid(ifNew.size());
                qsizetype end = 0;
                while (end < rest.size() && rest[end] != u' ' && rest[end] != u'(') ++end;
                if (end > 0) objects.insert(rest.left(end).toString(), type);
            }
        }
        return objects;
    }();
    return made;
}

bool madeHere(const QString& type, const QString& name) {
    return objectsMadeHere().value(name) == type;
}

// The first object of the schema the program does not make, as the user is told of it; empty
// when there is none. SQLite's own tables (sqlite_sequence, the statistics) are its own.
QString foreignObject(sqlite3* handle) {
    sqlite3_stmt* statement = nullptr;
    QString found;
    if (sqlite3_prepare_v2(handle,
                           "SELECT type, name, tbl_name, IFNULL(sql, '') FROM sqlite_master "
                           "ORDER BY rowid",
                           -1, &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        return QStringLiteral("数据库对象无法读取");
    }
    const auto text = [statement](int column) {
        return QString::fromUtf8(
            reinterpret_cast<const char*>(sqlite3_column_text(statement, column)),
            sqlite3_column_bytes(statement, column));
    };
    while (found.isEmpty() && sqlite3_step(statement) == SQLITE_ROW) {
        const QString type = text(0);
        const QString name = text(1);
        const bool internal = name.startsWith(QLatin1String("sqlite_"));
        if (type == QLatin1String("table")) {
            if (text(3).startsWith(QLatin1String("CREATE VIRTUAL"), Qt::CaseInsensitive)) {
                found = QStringLiteral("虚拟表“%1”").arg(name);
            } else if (!internal && !madeHere(type, name)) {
                found = QStringLiteral("数据表“%1”").arg(name);
            }
        } else if (type == QLatin1String("index")) {
            if (!(internal && madeHere(QStringLiteral("table"), text(2))) && !madeHere(type, name))
                found = QStringLiteral("索引“%1”").arg(name);
        } else if (type == QLatin1String("trigger")) {
            found = QStringLiteral("触发器“%1”（作用于“%2”）").arg(name, text(2));
        } else if (type == QLatin1String("view")) {
            found = QStringLiteral("视图“%1”").arg(name);
        } else {
            found = QStringLiteral("“%1”（%2）").arg(name, type);
        }
    }
    sqlite3_finalize(statement);
    return found;
}

QString describe(int code) {
    switch (code & 0xff) {
        case SQLITE_READONLY:  // a save cut short, whose journal this folder cannot undo
            return writeFailureReason(code, 0);
        case SQLITE_NOTADB:
            return QStringLiteral("它不是数据库文件");
        case SQLITE_CORRUPT:
            return QStringLiteral("文件已损坏");
        case SQLITE_BUSY:
            return QStringLiteral("它正被另一个程序使用，请稍后再试");
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
        case SQLITE_AUTH:
        case SQLITE_IOERR:
            return QStringLiteral("文件无法读取");
        default:
            return QStringLiteral("文件无法读取（错误 %1）").arg(code);
    }
}

}  // namespace

bool createSchema(DatabaseConnection& db) {
    for (const char* sql : kCreateStatements) {
        if (!db.executeStatement(sql)) return false;
    }
    return true;
}

QString checkSchema(DatabaseConnection& db) {
    return checkSchema(db.handle());
}

QString checkSchema(sqlite3* handle) {
    if (!handle) return QStringLiteral("文件无法打开");

    // The schema is read after the header: a file that is no database, or shorter than its
    // header says, fails here.
    sqlite3_stmt* schema = nullptr;
    int rc = sqlite3_prepare_v2(handle, "SELECT count(*) FROM sqlite_master", -1, &schema, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(schema);
    if (rc != SQLITE_ROW && rc != SQLITE_OK) rc = sqlite3_extended_errcode(handle);
    sqlite3_finalize(schema);
    if (rc != SQLITE_ROW) return describe(rc == SQLITE_OK ? SQLITE_ERROR : rc);

    for (const char* probe : kProbes) {
        sqlite3_stmt* statement = nullptr;
        rc = sqlite3_prepare_v2(handle, probe, -1, &statement, nullptr);
        if (rc != SQLITE_OK) {
            sqlite3_finalize(statement);
            const std::string text(probe);
            const auto from = text.rfind("FROM ");
            return QStringLiteral("缺少数据表“%1”或其中的字段")
                .arg(QString::fromUtf8(text.substr(from + 5)));
        }
        // The first row reads the table's root page and the way down to its first leaf.
        rc = sqlite3_step(statement);
        sqlite3_finalize(statement);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) return describe(rc);
    }
    if (const QString foreign = foreignObject(handle); !foreign.isEmpty()) {
        return QStringLiteral(
                   "其中有本程序不会建立的%1，它可能在读写时改动或删除记录，本程序不使用这样的"
                   "文件")
            .arg(foreign);
    }
    return {};
}

QString newerLayoutProblem(qint64 layout) {
    if (layout <= kFileLayoutVersion) return {};
    return QStringLiteral(
               "它是更新版本的纤程簿建立的（文件格式第 %1 版，本程序只认得第 %2 版），本程序不向它"
               "写入任何内容")
        .arg(layout)
        .arg(kFileLayoutVersion);
}

bool hasTable(sqlite3* handle, const char* name) {
    sqlite3_stmt* statement = nullptr;
    bool found = false;
    if (sqlite3_prepare_v2(handle, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?",
                           -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_bind_text(statement, 1, name, -1, SQLITE_STATIC) == SQLITE_OK) {
        found = sqlite3_step(statement) == SQLITE_ROW;
    }
    sqlite3_finalize(statement);
    return found;
}

bool addNutrientTables(sqlite3* handle) {
    if (hasTable(handle, "营养成分") && hasTable(handle, "营养目标")) return true;
    if (sqlite3_exec(handle, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        return false;
    }
    // The foods this file shares with the shipped catalogue (same 编号, same 名字) get their
    // figures; any other food stays unknown.
    const bool fill = !hasTable(handle, "营养成分");
    const bool done =
        sqlite3_exec(handle, kNutrientTable, nullptr, nullptr, nullptr) == SQLITE_OK &&
        sqlite3_exec(handle, kNutrientGoalTable, nullptr, nullptr, nullptr) == SQLITE_OK &&
        sqlite3_exec(handle, kNutrientGoalIndex, nullptr, nullptr, nullptr) == SQLITE_OK &&
        (!fill || insertShippedNutrients(handle, ShippedFoods::OnlyWhereNamesMatch));
    return sqlite3_exec(handle, done ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr) ==
               SQLITE_OK &&
           done;
}

bool createChartPeriodTable(DatabaseConnection& db) {
    return db.executeStatement(kChartPeriodTable);
}

bool createNutrientTables(DatabaseConnection& db) {
    return db.executeStatement(kNutrientTable) && db.executeStatement(kNutrientGoalTable) &&
           db.executeStatement(kNutrientGoalIndex);
}

bool addPortionTables(sqlite3* handle) {
    if (hasTable(handle, "食物份量") && hasTable(handle, "饮食份量")) return true;
    if (sqlite3_exec(handle, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        return false;
    }
    const bool fill = !hasTable(handle, "食物份量");
    bool done = true;
    for (const char* sql :
         {kFoodPortionTable, kFoodPortionIndex, kLinePortionTable, kLinePortionIndex}) {
        done = done && sqlite3_exec(handle, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    done = done && (!fill || insertShippedPortions(handle));
    return sqlite3_exec(handle, done ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr) ==
               SQLITE_OK &&
           done;
}

bool createPortionTables(DatabaseConnection& db) {
    return db.executeStatement(kFoodPortionTable) && db.executeStatement(kFoodPortionIndex) &&
           db.executeStatement(kLinePortionTable) && db.executeStatement(kLinePortionIndex);
}

bool addMissingIndexes(DatabaseConnection& db) {
    sqlite3* handle = db.handle();
    if (!handle || db.damaged() || sqlite3_db_readonly(handle, "main") != 0) return false;
    // Not worth a wait for another program, nor a message: without a lock at once, the file
    // is left as it is and the next start tries again.
    sqlite3_busy_timeout(handle, 0);
    bool added = true;
    for (const char* index : {kFoodSubcategoryIndex, kDiaryDayOrderIndex}) {
        added = sqlite3_exec(handle, index, nullptr, nullptr, nullptr) == SQLITE_OK && added;
    }
    added =
        sqlite3_exec(handle, kChartPeriodTable, nullptr, nullptr, nullptr) == SQLITE_OK && added;
    added = addNutrientTables(handle) && added;
    added = addPortionTables(handle) && added;
    sqlite3_busy_timeout(handle, DatabaseConnection::busyTimeout());
    return added;
}

namespace {

// A check pragma run to its end: every finding it gave, one a line, and how it ended.
struct CheckRun {
    int code = SQLITE_OK;
    QStringList findings;
};

CheckRun runCheck(sqlite3* handle, const char* pragma) {
    CheckRun run;
    sqlite3_stmt* check = nullptr;
    run.code = sqlite3_prepare_v2(handle, pragma, -1, &check, nullptr);
    if (run.code == SQLITE_OK) {
        while ((run.code = sqlite3_step(check)) == SQLITE_ROW) {
            // The findings about the trees of pages come as one row, a line each.
            run.findings +=
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)))
                    .split(u'\n', Qt::SkipEmptyParts);
        }
        if (run.code == SQLITE_DONE) run.code = SQLITE_OK;
    }
    sqlite3_finalize(check);
    return run;
}

PagesVerdict verdictOf(const CheckRun& run) {
    if (run.code == SQLITE_OK) {
        const bool sound = run.findings == QStringList{QStringLiteral("ok")};
        return {true, sound ? QString() : QStringLiteral("文件已损坏"), false};
    }
    switch (run.code & 0xff) {
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
        case SQLITE_IOERR:
            return {true, describe(run.code), false};
        default:  // stopped, locked elsewhere, out of memory: nothing known about the file
            return {false, describe(run.code), false};
    }
}

// Whether every finding says that an index of the file disagrees with its table (the words
// of SQLite's integrity_check); any other finding, or one of a SQLite that words them
// otherwise, does not count as damage in the indexes alone.
bool onlyIndexFindings(sqlite3* handle, const QStringList& findings) {
    QStringList indexes;
    sqlite3_stmt* names = nullptr;
    if (sqlite3_prepare_v2(handle, "SELECT name FROM sqlite_master WHERE type = 'index'", -1,
                           &names, nullptr) == SQLITE_OK) {
        while (sqlite3_step(names) == SQLITE_ROW) {
            indexes << QString::fromUtf8(
                reinterpret_cast<const char*>(sqlite3_column_text(names, 0)));
        }
    }
    sqlite3_finalize(names);

    static const QRegularExpression indexFinding(QStringLiteral(
        "^(?:row \\d+ missing from index|wrong # of entries in index|non-unique entry in index) "
        "(.+)$"));
    for (const QString& finding : findings) {
        const QRegularExpressionMatch match = indexFinding.match(finding);
        if (!match.hasMatch() || !indexes.contains(match.captured(1))) return false;
    }
    return !findings.isEmpty();
}

}  // namespace

PagesVerdict checkPages(sqlite3* handle) {
    return verdictOf(runCheck(handle, "PRAGMA quick_check"));
}

PagesVerdict checkWholeFile(sqlite3* handle) {
    const CheckRun whole = runCheck(handle, "PRAGMA integrity_check");
    const PagesVerdict verdict = verdictOf(whole);
    if (whole.code != SQLITE_OK || verdict.problem.isEmpty() ||
        !onlyIndexFindings(handle, whole.findings)) {
        return verdict;
    }
    // quick_check is this same check without the comparison of each index with its table (and
    // of the uniqueness an index promises): when it finds nothing, every page, every tree of
    // pages and every table is sound, and whatever integrity_check found, the findings shown
    // and any past its first 100, lies in the indexes, which REINDEX builds afresh from the
    // tables. Only a damaged file pays for this second read.
    const PagesVerdict pages = checkPages(handle);
    if (!pages.finished || !pages.problem.isEmpty()) return pages.finished ? verdict : pages;
    return {true, QStringLiteral("索引与数据表不一致（数据表完好）"), true};
}

}  // namespace tarvelo
