// The catalogue file reader: any bytes give a table or none, never a crash; every row holds its
// line's own fields, 编号 first as the whole number its line writes, and a table written out
// again reads back the same.

#include "FuzzInput.h"
#include "data/Catalogue.h"

using namespace tarvelo;

namespace {

const QStringList& foodColumns() {
    static const QStringList columns = {QStringLiteral("编号"), QStringLiteral("名字"),
                                        QStringLiteral("别名"), QStringLiteral("热量"),
                                        QStringLiteral("份量"), QStringLiteral("大类"),
                                        QStringLiteral("小类")};
    return columns;
}
const QStringList& exerciseColumns() {
    static const QStringList columns = {QStringLiteral("编号"), QStringLiteral("名字"),
                                        QStringLiteral("热量"), QStringLiteral("份量"),
                                        QStringLiteral("分类")};
    return columns;
}

// The rows as a catalogue file with just these columns, in this order.
QByteArray writeTable(const QStringList& columns, const QList<QVariantList>& rows) {
    QStringList lines = {columns.join(u'\t')};
    for (const QVariantList& row : rows) {
        QStringList fields;
        for (const QVariant& value : row) fields.append(value.toString());
        lines.append(fields.join(u'\t'));
    }
    return lines.join(u'\n').toUtf8() + '\n';
}

QString show(const QList<QVariantList>& rows) {
    QStringList lines;
    for (const QVariantList& row : rows) {
        QStringList fields;
        for (const QVariant& value : row) fields.append(value.toString());
        lines.append(fields.join(u'|'));
    }
    return lines.join(u'\n');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput input(data, size);
    const QStringList& columns = input.take<std::uint8_t>() & 1 ? exerciseColumns() : foodColumns();
    const QByteArray content = input.rest();
    const std::optional<QList<QVariantList>> rows = readCatalogueTable(content, columns);
    if (!rows) return 0;

    // Each line after the header, split at its tabs, against the row read from it.
    const QStringList lines = QString::fromUtf8(content).split(u'\n', Qt::SkipEmptyParts);
    const QStringList header = lines.first().split(u'\t');
    fuzz::require(rows->size() == lines.size() - 1, "one row per line", show(*rows));
    for (qsizetype i = 0; i < rows->size(); ++i) {
        const QVariantList& row = rows->at(i);
        const QStringList fields = lines[i + 1].split(u'\t');
        fuzz::require(row.size() == columns.size(), "every row has the columns asked for",
                      show({row}));
        bool whole = false;
        const QString number = fields[header.indexOf(columns.first())];
        fuzz::require(row.first().typeId() == QMetaType::LongLong &&
                          number.toLongLong(&whole) == row.first().toLongLong() && whole,
                      "编号 is the whole number its line writes", number);
        for (qsizetype c = 1; c < columns.size(); ++c) {
            fuzz::require(row[c].typeId() == QMetaType::QString &&
                              row[c].toString() == fields[header.indexOf(columns[c])],
                          "the other columns are their line's texts", show({row}));
        }
    }
    const std::optional<QList<QVariantList>> again =
        readCatalogueTable(writeTable(columns, *rows), columns);
    fuzz::require(again && *again == *rows, "a table written out reads back the same",
                  show(*rows) + QStringLiteral("\n--\n") + (again ? show(*again) : QString()));
    return 0;
}
