#include "backup/CsvExport.h"

#include <sqlite3.h>

#include <QHash>
#include <QSet>
#include <utility>

#include "data/Database.h"
#include "data/DateKey.h"
#include "data/FileSync.h"
#include "data/WholeFile.h"
#include "data/Numbers.h"
#include "data/Schema.h"
#include "day/DayLedger.h"
#include "day/DayLedgerData.h"
#include "day/MealClasses.h"
#include "day/NutrientData.h"
#include "day/Nutrients.h"

namespace tarvelo {

namespace {

// The rows of one user (or all, for an empty name) between two days (0: no end), in day order.
#define TARVELO_EXPORT_WHERE                                           \
    " WHERE (?1 = '' OR 名字 = ?1) AND (?2 = 0 OR " TARVELO_DAY_NUMBER \
    " >= ?2)"                                                          \
    " AND (?3 = 0 OR " TARVELO_DAY_NUMBER " <= ?3)"

constexpr const char* kLineCount = "SELECT count(*) FROM 当前盈亏" TARVELO_EXPORT_WHERE;
// The names the lines hold, to look their foods' figures up once for all days.
constexpr const char* kLineNames = "SELECT DISTINCT 名称 FROM 当前盈亏" TARVELO_EXPORT_WHERE;
// The last column, the day as a number, tells where one day's lines end.
constexpr const char* kLines =
    "SELECT 日期, 名字, 盈亏类, 名称, 数量, 单位, 总热, " TARVELO_DAY_NUMBER
    " FROM 当前盈亏" TARVELO_EXPORT_WHERE " ORDER BY " TARVELO_DAY_NUMBER ", 名字, rowid";
constexpr const char* kDayCount = "SELECT count(*) FROM 日记" TARVELO_EXPORT_WHERE;
constexpr const char* kDays =
    "SELECT 日期, 名字, 最新体重, 总摄入, 运动消耗, 基础热量, 日记 FROM 日记" TARVELO_EXPORT_WHERE
    " ORDER BY " TARVELO_DAY_NUMBER ", 名字, 编号";

#undef TARVELO_EXPORT_WHERE

QString isoDay(const QString& key) {
    const QDate day = fromDateKey(key);
    return day.isValid() ? day.toString(Qt::ISODate) : key;
}

// The rows come in day order, so most share the day of the row before: its ISO text is made
// once for them (making it was a tenth of the export's time).
class IsoDays {
public:
    const QString& of(const QString& key) {
        if (key != key_ || iso_.isNull()) {
            key_ = key;
            iso_ = isoDay(key);
        }
        return iso_;
    }

private:
    QString key_;
    QString iso_;
};

std::optional<int> storedClassCode(const QString& stored) {
    bool isNumber = false;
    const int code = stored.toInt(&isNumber);
    return isNumber && mealClassKind(code) ? std::optional<int>(code) : std::nullopt;
}

QString mealClassOf(const QString& stored) {
    const std::optional<int> code = storedClassCode(stored);
    return code ? mealClassName(*code) : stored;
}

// The stored unit column says 克 for every line the program saved; the class tells.
QString unitOf(const QString& storedClass, const QString& storedUnit) {
    const std::optional<int> code = storedClassCode(storedClass);
    return code ? quantityUnit(*mealClassKind(*code)) : storedUnit;
}

// A user's day as its rows store it: 日期 and 名字, exactly.
using UserDay = std::pair<QString, QString>;

// What the days file adds from a day's stored lines, gathered while the lines file is written:
// the lines are read in day order, so each day's are summed once the next day begins.
class DayLineSums {
public:
    explicit DayLineSums(NutrientsByName foods) : foods_(std::move(foods)) {}

    void add(qint64 dayNumber, const UserDay& day, StoredLine line) {
        if (dayNumber != openDay_) close();
        openDay_ = dayNumber;
        open_[day].append(std::move(line));
    }
    // Sums the days still open; after the last line.
    void close() {
        for (auto day = open_.cbegin(); day != open_.cend(); ++day) {
            sums_.insert(day.key(), sumDayNutrients(ledgerFromStoredLines(day.value()), foods_));
        }
        open_.clear();
    }
    // The nutrients of a day that has stored lines; none for a day without.
    const DayNutrients* find(const UserDay& day) const {
        const auto found = sums_.constFind(day);
        return found == sums_.constEnd() ? nullptr : &*found;
    }

private:
    NutrientsByName foods_;
    qint64 openDay_ = -1;
    QHash<UserDay, QList<StoredLine>> open_;  // the lines of the day being read, by user
    QHash<UserDay, DayNutrients> sums_;
};

QStringList dayFileHeader() {
    QStringList header = {QStringLiteral("日期"),     QStringLiteral("用户"),
                          QStringLiteral("体重"),     QStringLiteral("总摄入"),
                          QStringLiteral("运动消耗"), QStringLiteral("基础热量"),
                          QStringLiteral("日记"),     QStringLiteral("热量平衡")};
    for (Nutrient n : kNutrients) {
        header << nutrientName(n) + u'(' + nutrientUnit(n) + u')';
    }
    header << QStringLiteral("营养素未测");
    return header;
}

// The balance and the nutrient columns of a day, from its stored totals and, when it has
// stored lines, their sums. A day without lines has no balance, as the calendar shows none; a
// nutrient no food line knows (or a day without food lines) is left empty; the last column
// names the nutrients some food lines lack, with how many lines.
QStringList dayFigures(const DayNutrients* lines, const QString& intake, const QString& exercise,
                       const QString& basal) {
    QStringList figures;
    figures << (lines ? numberToText(storedDayTotals(intake, exercise, basal).balance())
                      : QString());
    QStringList lacking;
    for (Nutrient n : kNutrients) {
        const bool known = lines && lines->isKnown(n);
        figures << (known ? numberToText((*lines)[n].amount) : QString());
        if (lines && (*lines)[n].lacking > 0) {
            lacking << nutrientName(n) + QStringLiteral("%1项未测").arg((*lines)[n].lacking);
        }
    }
    figures << lacking.join(u'；');
    return figures;
}

// One CSV file being written under a name of its own, in pieces of 64 KiB.
class CsvWriter {
public:
    explicit CsvWriter(const QString& path) : file_(path) {}

    bool open() {
        if (!file_.open()) return false;
        buffer_.append("\xEF\xBB\xBF");  // the byte-order mark spreadsheets look for
        return true;
    }
    bool record(const QStringList& fields) {
        QString line;
        for (qsizetype i = 0; i < fields.size(); ++i) {
            if (i > 0) line += u',';
            line += csvField(spreadsheetSafe(fields[i]));
        }
        line += QStringLiteral("\r\n");
        buffer_.append(line.toUtf8());
        return buffer_.size() < (1 << 16) || flush();
    }
    bool sync() { return flush() && file_.sync(); }
    bool commit(int mode) { return file_.commit(mode); }
    const QString& problem() const { return file_.problem(); }

private:
    bool flush() {
        if (!file_.write(buffer_)) return false;
        buffer_.clear();
        return true;
    }

    WholeFileWriter file_;
    QByteArray buffer_;
};

}  // namespace

QString csvField(const QString& text) {
    const bool quoted =
        text.contains(u',') || text.contains(u'"') || text.contains(u'\n') || text.contains(u'\r');
    if (!quoted) return text;
    QString field = text;
    field.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + field + u'"';
}

QString spreadsheetSafe(const QString& text) {
    if (text.isEmpty() || !QStringView(u"=+-@\t\r").contains(text.front()) || isPlainNumber(text))
        return text;
    return u'\'' + text;
}

ExportResult exportCsv(DatabaseConnection& db, const ExportChoice& choice, const QString& linesPath,
                       const QString& daysPath, const Progress& progress) {
    ExportResult result;
    const QVariantList params = {choice.user, choice.from.isValid() ? dayNumber(choice.from) : 0,
                                 choice.to.isValid() ? dayNumber(choice.to) : 0};
    const auto count = [&](const char* sql) {
        RecordSet rows = db.runQuery(sql, params);
        rows.moveFirst();
        return rows.isPastEnd() ? qint64(-1) : static_cast<qint64>(rows.number(1));
    };
    const auto fail = [&](const QString& problem) {
        if (db.handle() && !sqlite3_get_autocommit(db.handle())) db.executeStatement("COMMIT");
        result.problem = problem;
        return result;
    };
    const QString unreadable = QStringLiteral("无法读取数据库文件");
    // One read of the file from the counts to the last row: another program's save waits
    // until it ends, so the files hold one moment of the diary.
    if (!db.executeStatement("BEGIN")) return fail(unreadable);
    const qint64 lineCount = count(kLineCount);
    const qint64 dayCount = count(kDayCount);
    if (lineCount < 0 || dayCount < 0) return fail(unreadable);
    const qint64 total = lineCount + dayCount;
    // The figures of every food the lines name, a few hundred names a statement, in name order.
    QSet<QString> names;
    RecordSet nameRows = db.runQuery(kLineNames, params);
    for (nameRows.moveFirst(); !nameRows.isPastEnd(); nameRows.moveNext()) {
        names.insert(nameRows.text(1));
    }
    nameRows.closeRecordSet();
    QStringList sortedNames(names.cbegin(), names.cend());
    sortedNames.sort();
    // A few thousand at a time, each followed by the progress (none of the rows written yet):
    // on a slow or busy machine this is seconds, and the bar shows from the start.
    constexpr qsizetype kNamesAtATime = 2000;
    NutrientsByName foods;
    for (qsizetype at = 0; at < sortedNames.size(); at += kNamesAtATime) {
        foods.insert(loadFoodNutrients(db, sortedNames.mid(at, kNamesAtATime)));
        if (progress) progress(0, total);
    }
    DayLineSums daySums(std::move(foods));
    qint64 done = 0;
    const auto advance = [&] {
        if (progress && ++done % 2000 == 0) progress(done, total);
    };

    CsvWriter lines(linesPath);
    CsvWriter days(daysPath);
    if (!lines.open()) return fail(lines.problem());
    if (!days.open()) return fail(days.problem());

    if (!lines.record({QStringLiteral("日期"), QStringLiteral("用户"), QStringLiteral("餐类"),
                       QStringLiteral("名称"), QStringLiteral("数量"), QStringLiteral("单位"),
                       QStringLiteral("热量")})) {
        return fail(lines.problem());
    }
    IsoDays isoDays;
    RecordSet lineRows = db.runQuery(kLines, params);
    for (lineRows.moveFirst(); !lineRows.isPastEnd(); lineRows.moveNext()) {
        const QString day = lineRows.text(1);
        const QString user = lineRows.text(2);
        const QString storedClass = lineRows.text(3);
        const QString name = lineRows.text(4);
        const QString quantity = lineRows.text(5);
        const QString energy = lineRows.text(7);
        // A name the first read did not give was cut short there.
        if (!names.contains(name)) return fail(unreadable);
        if (!lines.record({isoDays.of(day), user, mealClassOf(storedClass), name, quantity,
                           unitOf(storedClass, lineRows.text(6)), energy})) {
            return fail(lines.problem());
        }
        daySums.add(static_cast<qint64>(lineRows.number(8)), {day, user},
                    {storedClass, name, quantity, energy});
        ++result.lines;
        advance();
    }
    lineRows.closeRecordSet();
    daySums.close();

    if (!days.record(dayFileHeader())) return fail(days.problem());
    RecordSet dayRows = db.runQuery(kDays, params);
    for (dayRows.moveFirst(); !dayRows.isPastEnd(); dayRows.moveNext()) {
        const QString intake = dayRows.text(4);
        const QString exercise = dayRows.text(5);
        const QString basal = dayRows.text(6);
        const DayNutrients* sums = daySums.find({dayRows.text(1), dayRows.text(2)});
        if (!days.record(QStringList{isoDays.of(dayRows.text(1)), dayRows.text(2), dayRows.text(3),
                                     intake, exercise, basal, dayRows.text(7)} +
                         dayFigures(sums, intake, exercise, basal))) {
            return fail(days.problem());
        }
        ++result.days;
        advance();
    }
    dayRows.closeRecordSet();
    // A walk cut short by the file (busy, damaged) ends like a finished one: the counts tell.
    if (result.lines != lineCount || result.days != dayCount) return fail(unreadable);
    db.executeStatement("COMMIT");

    if (!lines.sync()) return fail(lines.problem());
    if (!days.sync()) return fail(days.problem());
    const int mode = copyMode(db.path());
    if (!lines.commit(mode)) return fail(lines.problem());
    if (!days.commit(mode)) return fail(days.problem());
    syncFolderOf(linesPath);
    syncFolderOf(daysPath);
    if (progress) progress(total, total);
    return result;
}

}  // namespace tarvelo
