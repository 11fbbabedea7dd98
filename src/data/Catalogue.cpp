#include "data/Catalogue.h"

#include <QFile>

#include "data/Database.h"

namespace tarvelo {

std::optional<QList<QVariantList>> readCatalogueTable(const QByteArray& content,
                                                      const QStringList& columns) {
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
    for (const QVariantList& values : *rows) {
        if (!db.executeStatement(insert, values)) return false;
    }
    return true;
}

}  // namespace

bool insertShippedCatalogue(DatabaseConnection& db) {
    return insertRows(db, QStringLiteral(":/catalogue/foods.tsv"),
                      "INSERT INTO 食物 (编号, 名字, 别名, 热量, 份量, 大类, 小类) "
                      "VALUES (?, ?, ?, ?, ?, ?, ?)",
                      {QStringLiteral("编号"), QStringLiteral("名字"), QStringLiteral("别名"),
                       QStringLiteral("热量"), QStringLiteral("份量"), QStringLiteral("大类"),
                       QStringLiteral("小类")}) &&
           insertRows(db, QStringLiteral(":/catalogue/exercises.tsv"),
                      "INSERT INTO 运动 (编号, 名字, 热量, 份量, 分类) VALUES (?, ?, ?, ?, ?)",
                      {QStringLiteral("编号"), QStringLiteral("名字"), QStringLiteral("热量"),
                       QStringLiteral("份量"), QStringLiteral("分类")});
}

}  // namespace tarvelo
