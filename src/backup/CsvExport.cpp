#include "backup/CsvExport.h"

#include <sqlite3.h>

#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>

#include "data/Database.h"
#include "data/DateKey.h"
#include "data/Schema.h"
#include "data/WriteFailure.h"
#include "day/MealClasses.h"

namespace tarvelo {

namespace {

// The rows of one user (or all, for an empty name) between two days (0: no end), in day order.
#define TARVELO_EXPORT_WHERE                                           \
    " WHERE (?1 = '' OR 名字 = ?1) AND (?2 = 0 OR " TARVELO_DAY_NUMBER \
    " >= ?2)"                                                          \
    " AND (?3 = 0 OR " TARVELO_DAY_NUMBER " <= ?3)"

constexpr const char* kLineCount = "SELECT count(*) FROM 当前盈亏" TARVELO_EXPORT_WHERE;
constexpr const char* kLines =
    "SELECT 日期, 名字, 盈亏类, 名称, 数量, 单位, 总热 FROM 当前盈亏" TARVELO_EXPORT_WHERE
    " ORDER BY " TARVELO_DAY_NUMBER ", 名字, rowid";
constexpr const char* kDayCount = "SELECT count(*) FROM 日记" TARVELO_EXPORT_WHERE;
constexpr const char* kDays =
    "SELECT 日期, 名字, 最新体重, 总摄入, 运动消耗, 基础热量, 日记 FROM 日记" TARVELO_EXPORT_WHERE
    " ORDER BY " TARVELO_DAY_NUMBER ", 名字, 编号";

#undef TARVELO_EXPORT_WHERE

QString isoDay(const QString& key) {
    const QDate day = fromDateKey(key);
    return day.isValid() ? day.toString(Qt::ISODate) : key;
}

QString mealClassOf(const QString& stored) {
    bool isNumber = false;
    const int code = stored.toInt(&isNumber);
    const QString name = isNumber ? mealClassName(code) : QString();
    return name.isEmpty() ? stored : name;
}

// One CSV file being written under a name of its own.
class CsvWriter {
public:
    explicit CsvWriter(const QString& path) : file_(path) {}

    bool open() {
        if (!file_.open(QIODevice::WriteOnly)) return failed();
        buffer_.append("\xEF\xBB\xBF");  // the byte-order mark spreadsheets look for
        return true;
    }
    bool record(const QStringList& fields) {
        QString line;
        for (qsizetype i = 0; i < fields.size(); ++i) {
            if (i > 0) line += u',';
            line += csvField(fields[i]);
        }
        line += QStringLiteral("\r\n");
        buffer_.append(line.toUtf8());
        return buffer_.size() < (1 << 16) || flush();
    }
    bool flush() {
        if (!buffer_.isEmpty() && file_.write(buffer_) != buffer_.size()) return failed();
        buffer_.clear();
        return true;
    }
    bool commit() { return (flush() && file_.commit()) || failed(); }
    const QString& problem() const { return problem_; }

private:
    bool failed() {
        const int error = errno;
        if (problem_.isEmpty()) {
            const QString reason = writeFailureReason(SQLITE_IOERR, error);
            problem_ =
                QStringLiteral("无法写入文件“%1”：%2")
                    .arg(QFileInfo(file_.fileName()).fileName(),
                         reason.startsWith(QStringLiteral("读写文件时出错")) ? file_.errorString()
                                                                             : reason);
        }
        file_.cancelWriting();
        return false;
    }

    QSaveFile file_;
    QByteArray buffer_;
    QString problem_;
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
    RecordSet lineRows = db.runQuery(kLines, params);
    for (lineRows.moveFirst(); !lineRows.isPastEnd(); lineRows.moveNext()) {
        if (!lines.record({isoDay(lineRows.text(1)), lineRows.text(2),
                           mealClassOf(lineRows.text(3)), lineRows.text(4), lineRows.text(5),
                           lineRows.text(6), lineRows.text(7)})) {
            return fail(lines.problem());
        }
        ++result.lines;
        advance();
    }
    lineRows.closeRecordSet();

    if (!days.record({QStringLiteral("日期"), QStringLiteral("用户"), QStringLiteral("体重"),
                      QStringLiteral("总摄入"), QStringLiteral("运动消耗"),
                      QStringLiteral("基础热量"), QStringLiteral("日记")})) {
        return fail(days.problem());
    }
    RecordSet dayRows = db.runQuery(kDays, params);
    for (dayRows.moveFirst(); !dayRows.isPastEnd(); dayRows.moveNext()) {
        if (!days.record({isoDay(dayRows.text(1)), dayRows.text(2), dayRows.text(3),
                          dayRows.text(4), dayRows.text(5), dayRows.text(6), dayRows.text(7)})) {
            return fail(days.problem());
        }
        ++result.days;
        advance();
    }
    dayRows.closeRecordSet();
    // A walk cut short by the file (busy, damaged) ends like a finished one: the counts tell.
    if (result.lines != lineCount || result.days != dayCount) return fail(unreadable);
    db.executeStatement("COMMIT");

    if (!lines.flush()) return fail(lines.problem());
    if (!days.flush()) return fail(days.problem());
    if (!lines.commit()) return fail(lines.problem());
    if (!days.commit()) return fail(days.problem());
    if (progress) progress(total, total);
    return result;
}

}  // namespace tarvelo
