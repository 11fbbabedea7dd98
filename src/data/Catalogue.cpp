/*
 * Fills the food, exercise, nutrient and portion tables from tab-separated files compiled into the
 * program. readCatalogueTable turns a file into rows with the integer key first and texts after
 * it, and the inserting functions bind those values by position, so a column list and its SQL must
 * keep the same order. A failure returns false at once and leaves the rows already inserted, so
 * undoing them falls to the caller's transaction. Foods have to be inserted before portions, which
 * are matched against them.
 */
#include "data/Catalogue.h"

#include <sqlite3.h>

#include <QFile>
#include <QHash>

#include "data/Database.h"

namespace tarvelo {

std::optional<QList<QVariantList>> readCatalogueTable(const QByteArray& content,
                                                      const QStringList& columns) {
    // Skipping empty parts keeps the newline at the end of a file from counting as a row with too
    // few fields. Only the newline is split off: a carriage return would stay in the last field.
    const QStringList lines = QString::fromUtf8(content).split(u'\n', Qt::SkipEmptyParts);
    if (lines.isEmpty() || columns.isEmpty()) return std::nullopt;

    const QStringList header = lines.first().split(u'\t');
    QList<int> positions;
    for (const QString& column : columns) {
        const int at = header.indexOf(column);
        if (at < 0) return std::nullopt;
        positions.append(at);
    }
    QList<QVariantList> rows;
    // A file with nothing but its header gives an empty list, which callers take as success,
    // unlike nullopt.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QStringList fields = lines[i].split(u'\t');
        if (fields.size() != header.size()) return std::nullopt;
        // A 编号 that is not a whole number would be stored as 0, under another food's key.
        bool whole = false;
        const qint64 number = fields[positions.first()].toLongLong(&whole);
        if (!whole) return std::nullopt;
        QVariantList values = {number};
        for (qsizetype c = 1; c < positions.size(); ++c) values.append(fields[positions[c]]);
        rows.append(values);
    }
    return rows;
}

namespace {

// Inserts one row per line of a catalogue file compiled into the program.
bool insertRows(DatabaseConnection& db, const QString& resource, const char* insert,
                const QStringList& columns) {
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const std::optional<QList<QVariantList>> rows = readCatalogueTable(file.readAll(), columns);
    if (!rows) return false;
    // The statement needs one placeholder per column, since executeStatement refuses a differing
    // count. An empty field goes in as empty text here, not as NULL.
    for (const QVariantList& values : *rows) {
        if (!db.executeStatement(insert, values)) return false;
    }
    return true;
}

}  // namespace

namespace {

std::optional<QList<QVariantList>> readResource(const QString& resource,
                                                const QStringList& columns) {
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return readCatalogueTable(file.readAll(), columns);
}

}  // namespace

bool insertShippedNutrients(sqlite3* handle, ShippedFoods which) {
    const auto figures = readResource(
        QStringLiteral(":/catalogue/nutrients.tsv"),
        {QStringLiteral("编号"), QStringLiteral("蛋白质"), QStringLiteral("脂肪"),
         QStringLiteral("碳水化合物"), QStringLiteral("膳食纤维"), QStringLiteral("钠")});
    const auto foods = readResource(QStringLiteral(":/catalogue/foods.tsv"),
                                    {QStringLiteral("编号"), QStringLiteral("名字")});
    if (!figures || !foods) return false;
    // The nutrient file is read without names, so the name to compare comes from the food file by
    // 编号.
    QHash<qint64, QByteArray> names;
    for (const QVariantList& food : *foods)
        names.insert(food[0].toLongLong(), food[1].toString().toUtf8());

    // The second form selects one row if the food matches and none otherwise; inserting none still
    // ends in SQLITE_DONE, so a renamed or deleted food is passed over without an error.
    const char* sql = which == ShippedFoods::All
                          ? "INSERT INTO 营养成分 (编号, 蛋白质, 脂肪, 碳水化合物, 膳食纤维, 钠) "
                            "VALUES (?1, ?2, ?3, ?4, ?5, ?6)"
                          : "INSERT INTO 营养成分 (编号, 蛋白质, 脂肪, 碳水化合物, 膳食纤维, 钠) "
                            "SELECT ?1, ?2, ?3, ?4, ?5, ?6 WHERE EXISTS "
                            "(SELECT 1 FROM 食物 WHERE 编号 = ?1 AND 名字 = ?7)";
    sqlite3_stmt* insert = nullptr;
    if (sqlite3_prepare_v2(handle, sql, -1, &insert, nullptr) != SQLITE_OK) {
        sqlite3_finalize(insert);
        return false;
    }
    bool ok = true;
    for (const QVariantList& row : *figures) {
        const qint64 number = row[0].toLongLong();
        // SQLITE_STATIC makes SQLite read these bytes in place, so they have to live until the
        // step below. The list growing does not move the bytes its arrays point to.
        QList<QByteArray> texts;
        ok = sqlite3_bind_int64(insert, 1, number) == SQLITE_OK;
        // Field c belongs to parameter c + 1, because parameters count from 1: the number is ?1,
        // 蛋白质 in row[1] is ?2, and 钠 in row[5] is ?6.
        for (int c = 1; ok && c < row.size(); ++c) {
            texts.append(row[c].toString().toUtf8());
            ok = (texts.last().isEmpty()
                      ? sqlite3_bind_null(insert, c + 1)
                      : sqlite3_bind_text(insert, c + 1, texts.last().constData(),
                                          static_cast<int>(texts.last().size()), SQLITE_STATIC)) ==
                 SQLITE_OK;
        }
        // Only the matching form has a ?7; binding it in the other would fail. The name is gone
        // before the step, so SQLite takes its own copy.
        if (ok && which == ShippedFoods::OnlyWhereNamesMatch) {
            const QByteArray name = names.value(number);
            ok = sqlite3_bind_text(insert, 7, name.constData(), static_cast<int>(name.size()),
                                   SQLITE_TRANSIENT) == SQLITE_OK;
        }
        ok = ok && sqlite3_step(insert) == SQLITE_DONE;
        // A statement must be reset before it can be bound again. Its old bindings survive the
        // reset, but the next row replaces them before stepping.
        sqlite3_reset(insert);
        if (!ok) break;
    }
    sqlite3_finalize(insert);
    return ok;
}

bool insertShippedPortions(sqlite3* handle) {
    const auto portions = readResource(QStringLiteral(":/catalogue/portions.tsv"),
                                       {QStringLiteral("编号"), QStringLiteral("名字"),
                                        QStringLiteral("份量名"), QStringLiteral("克数")});
    if (!portions) return false;
    sqlite3_stmt* insert = nullptr;
    // The name in ?2 serves only the comparison and is not stored; a portion whose food does not
    // match is passed over and still counts as success.
    if (sqlite3_prepare_v2(
            handle,
            "INSERT INTO 食物份量 (编号, 份量名, 克数) SELECT ?1, ?3, ?4 WHERE EXISTS "
            "(SELECT 1 FROM 食物 WHERE 编号 = ?1 AND 名字 = ?2)",
            -1, &insert, nullptr) != SQLITE_OK) {
        sqlite3_finalize(insert);
        return false;
    }
    bool ok = true;
    for (const QVariantList& row : *portions) {
        ok = sqlite3_bind_int64(insert, 1, row[0].toLongLong()) == SQLITE_OK;
        for (int c = 1; ok && c < row.size(); ++c) {
            const QByteArray text = row[c].toString().toUtf8();
            // The text ends with this pass of the loop, before the step, so SQLite has to copy it.
            ok = sqlite3_bind_text(insert, c + 1, text.constData(), static_cast<int>(text.size()),
                                   SQLITE_TRANSIENT) == SQLITE_OK;
        }
        ok = ok && sqlite3_step(insert) == SQLITE_DONE;
        sqlite3_reset(insert);
        if (!ok) break;
    }
    sqlite3_finalize(insert);
    return ok;
}

bool insertShippedCatalogue(DatabaseConnection& db) {
    // The order matters: with 食物 still empty, insertShippedPortions would match nothing, insert
    // nothing and yet return true. The chain stops at the first part that fails.
    return insertRows(db, QStringLiteral(":/catalogue/foods.tsv"),
                      "INSERT INTO 食物 (编号, 名字, 别名, 热量, 份量, 大类, 小类) "
                      "VALUES (?, ?, ?, ?, ?, ?, ?)",
                      {QStringLiteral("编号"), QStringLiteral("名字"), QStringLiteral("别名"),
                       QStringLiteral("热量"), QStringLiteral("份量"), QStringLiteral("大类"),
                       QStringLiteral("小类")}) &&
           insertRows(db, QStringLiteral(":/catalogue/exercises.tsv"),
                      "INSERT INTO 运动 (编号, 名字, 热量, 份量, 分类) VALUES (?, ?, ?, ?, ?)",
                      {QStringLiteral("编号"), QStringLiteral("名字"), QStringLiteral("热量"),
                       QStringLiteral("份量"), QStringLiteral("分类")}) &&
           insertShippedNutrients(db.handle(), ShippedFoods::All) &&
           insertShippedPortions(db.handle());
}

}  // namespace tarvelo
