#include "data/Catalogue.h"

#include <QFile>
#include <QStringList>

#include "data/Database.h"

namespace tarvelo {

namespace {

// Reads a tab-separated catalogue file (header line first) and inserts one row per line,
// taking the named columns in order; the first column is the integer 编号.
bool insertRows(DatabaseConnection& db, const QString& resource, const char* insert,
                const QStringList& columns) {
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QString content = QString::fromUtf8(file.readAll());
    const QStringList lines = content.split(u'\n', Qt::SkipEmptyParts);
    if (lines.isEmpty()) return false;

    const QStringList header = lines.first().split(u'\t');
    QList<int> positions;
    for (const QString& column : columns) {
        const int at = header.indexOf(column);
        if (at < 0) return false;
        positions.append(at);
    }
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QStringList fields = lines[i].split(u'\t');
        if (fields.size() != header.size()) return false;
        QVariantList values;
        values.append(fields[positions.first()].toLongLong());
        for (qsizetype c = 1; c < positions.size(); ++c) values.append(fields[positions[c]]);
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
