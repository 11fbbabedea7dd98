#include "charts/PeriodReport.h"

#include <QMap>
#include <QStringList>

#include "data/Database.h"
#include "data/DateKey.h"
#include "data/Numbers.h"
#include "data/Schema.h"
#include "day/DayLedger.h"
#include "day/DayLedgerData.h"
#include "day/NutrientData.h"

namespace tarvelo {

namespace {

// The period's stored lines of the user's, a day at a time along the index on 名字 and 日期:
// the days from ?2 to ?3 (ISO) are made in SQL and each written as its 日期 key. Their
// energy is not read: the nutrients are figured from the foods and the quantities.
constexpr const char* kPeriodLines =
    "WITH RECURSIVE 日子(d) AS (SELECT date(?2) UNION ALL "
    "SELECT date(d, '+1 day') FROM 日子 WHERE d < date(?3)) "
    "SELECT l.日期, l.盈亏类, l.名称, l.数量 FROM 日子 JOIN 当前盈亏 l "
    "ON l.名字 = ?1 AND l.日期 = CAST(strftime('%Y', d) AS INTEGER) || '年' || "
    "CAST(strftime('%m', d) AS INTEGER) || '月' || CAST(strftime('%d', d) AS INTEGER) || '日' "
    "ORDER BY d, l.rowid";
// All the user's stored lines, in the order of the same index (within a day and class, as
// stored), for a period that takes in all of the user's days: one walk along the index, where
// a day at a time seeks once for each of thousands of days.
constexpr const char* kAllLines =
    "SELECT 日期, 盈亏类, 名称, 数量 FROM 当前盈亏 WHERE 名字 = ? ORDER BY 日期, 盈亏类, rowid";
// Whether the file changed since a memo was kept: this connection's changes and other
// programs' commits.
constexpr const char* kFileStamp =
    "SELECT total_changes(), (SELECT data_version FROM pragma_data_version())";

// Averages over the logged days of a stretch.
PeriodFigures figuresOf(const QList<DiaryDayRow>& rows, const QDate& first, const QDate& last) {
    PeriodFigures out{first, last};
    QDate counted;
    for (const DiaryDayRow& row : rows) {
        if (row.day < first || row.day > last || !row.saved) continue;
        // A day counts once, whatever rows it has: its first saved row, as the calendar.
        if (row.day == counted) continue;
        counted = row.day;
        ++out.daysLogged;
        out.intake += row.totals.intake;
        out.exercise += row.totals.exercise;
        out.balance += row.totals.balance();
    }
    if (out.daysLogged > 0) {
        out.intake /= out.daysLogged;
        out.exercise /= out.daysLogged;
        out.balance /= out.daysLogged;
    }
    return out;
}

const QString kTable = QStringLiteral(
    "border=\"1\" cellspacing=\"0\" cellpadding=\"3\" style=\"white-space: nowrap\"");

// A cell of a table whose figures and days are never broken across lines (kTable): said once
// for the table, as a style of each cell costs its parse for each of ten years' months.
QString cell(const QString& text, bool number = true) {
    return (number ? QStringLiteral("<td align=\"right\">") : QStringLiteral("<td>")) +
           text.toHtmlEscaped() + QStringLiteral("</td>");
}
// Its headings wrap where the page is narrow.
QString heading(const QString& text) {
    return QStringLiteral("<th style=\"white-space: normal\">") + text + QStringLiteral("</th>");
}

QString kcal(double value) {
    return figureText(value);
}

}  // namespace

PeriodReport makePeriodReport(const QString& user, const UserDays& days,
                              const QHash<QDate, DayNutrients>& nutrients,
                              const NutrientGoals& goals, ChartPeriod period,
                              const QDate& lastDay) {
    PeriodReport report;
    report.user = user;
    report.period = period;
    const DayRange range = periodRange(period, lastDay);
    report.last = lastDay;
    report.first = range.first;
    if (!report.first.isValid()) {
        report.first = lastDay;
        for (const DiaryDayRow& row : days.days) {
            if (row.day <= lastDay) {
                report.first = row.day;
                break;
            }
        }
    }
    report.whole = figuresOf(days.days, report.first, report.last);
    // Weeks, Monday to Sunday; over more than a year, months, which a page can hold.
    report.byMonth = report.last > report.first.addYears(1);
    for (QDate from = report.first; from <= report.last;) {
        const QDate end = report.byMonth ? QDate(from.year(), from.month(), from.daysInMonth())
                                         : from.addDays(7 - from.dayOfWeek());
        const QDate to = std::min(end, report.last);
        report.weeks.append(figuresOf(days.days, from, to));
        from = to.addDays(1);
    }

    std::array<double, kNutrientCount> sums{};
    std::array<int, kNutrientCount> counted{};
    for (auto it = nutrients.cbegin(); it != nutrients.cend(); ++it) {
        if (it.key() < report.first || it.key() > report.last || it->foodLines == 0) continue;
        for (Nutrient n : kNutrients) {
            if (!it->isKnown(n)) continue;
            sums[indexOf(n)] += (*it)[n].amount;
            ++counted[indexOf(n)];
        }
    }
    for (Nutrient n : kNutrients) {
        if (counted[indexOf(n)] > 0) {
            report.nutrients[indexOf(n)] = sums[indexOf(n)] / counted[indexOf(n)];
        }
    }
    report.goals = goals;

    const QList<DayWeight> weights = recordedWeights(days);
    const QList<TrendPoint> trend = weightTrend(weights);
    std::optional<double> trendStart, trendEnd;
    for (qsizetype i = 0; i < weights.size(); ++i) {
        if (weights[i].day < report.first || weights[i].day > report.last) continue;
        if (!report.startWeight) {
            report.startWeight = weights[i];
            trendStart = trend[i].kg;
        }
        report.endWeight = weights[i];
        trendEnd = trend[i].kg;
    }
    if (trendStart && trendEnd) report.trendChange = *trendEnd - *trendStart;
    if (!weights.isEmpty()) {
        report.forecast =
            forecastCaption(forecastGoal(weights, days.initial, days.target, lastDay), days.target);
    }
    return report;
}

namespace {

// Each day's nutrients from the user's stored lines of the days first to last (all their days
// when allDays: the report takes its own), each food's figures read once: those the memo holds
// are taken from it, the others read and kept in it.
QHash<QDate, DayNutrients> readDayNutrients(const DatabaseConnection& db, const QString& user,
                                            const QDate& first, const QDate& last, bool allDays,
                                            ReportMemo& memo) {
    // Each day's lines, in the order stored, then as the ledger loads them.
    QMap<qint64, QList<StoredLine>> byDay;
    QSet<QString> names;
    RecordSet lines = allDays ? db.runQuery(kAllLines, {user})
                              : db.runQuery(kPeriodLines, {user, first.toString(Qt::ISODate),
                                                           last.toString(Qt::ISODate)});
    QString key;
    qint64 number = 0;
    for (lines.moveFirst(); !lines.isPastEnd(); lines.moveNext()) {
        const QString text = lines.text(1);
        if (text != key) {  // the lines of one day come together
            key = text;
            const QDate day = fromDateKey(text);
            // Only a day's own key names it, as the day at a time finds it.
            number = day.isValid() && toDateKey(day) == text ? dayNumber(day) : 0;
        }
        if (number == 0) continue;
        StoredLine line{lines.text(2), lines.text(3), lines.text(4), QString()};
        if (!memo.lookedUp.contains(line.itemName)) names.insert(line.itemName);
        byDay[number].append(std::move(line));
    }
    lines.closeRecordSet();
    const QStringList unread(names.begin(), names.end());
    const NutrientsByName read = loadFoodNutrients(db, unread);
    for (auto it = read.cbegin(); it != read.cend(); ++it) memo.foods.insert(it.key(), *it);
    memo.lookedUp.unite(names);
    QHash<QDate, DayNutrients> nutrients;
    for (auto it = byDay.cbegin(); it != byDay.cend(); ++it) {
        const QDate day(static_cast<int>(it.key() / 10000), static_cast<int>(it.key() / 100 % 100),
                        static_cast<int>(it.key() % 100));
        nutrients.insert(day, sumDayNutrients(ledgerFromStoredLines(*it), memo.foods));
    }
    return nutrients;
}

}  // namespace

FileStamp fileStamp(const DatabaseConnection& db) {
    RecordSet row = db.runQuery(kFileStamp);
    row.moveFirst();
    FileStamp stamp{&db, db.opening()};
    if (!row.isPastEnd()) {
        stamp.changes = row.readField(1).toLongLong();
        stamp.fileVersion = row.readField(2).toLongLong();
    }
    return stamp;
}

bool stampHolds(const DatabaseConnection& db, const FileStamp& stamp) {
    const FileStamp now = fileStamp(db);
    return now.changes >= 0 && stamp == now;
}

PeriodReport loadPeriodReport(const DatabaseConnection& db, const QString& user, ChartPeriod period,
                              const QDate& lastDay, UserDays* rows, ReportMemo* memo) {
    const DayRange range = periodRange(period, lastDay);
    ReportMemo own;
    ReportMemo& kept = memo ? *memo : own;
    if (!stampHolds(db, kept.stamp) || kept.user != user) {
        kept = ReportMemo();
        kept.stamp = fileStamp(db);
        kept.user = user;
    }

    // The rows from the first day the period needs: those kept when they were read from the
    // same day (a period's trend starts with the days before it, and no more).
    const QDate from = firstDayNeeded(range);
    if (!kept.rowsKept || kept.rowsFrom != from) {
        kept.rows = loadUserDays(db, user, from);
        kept.rowsFrom = from;
        kept.rowsKept = true;
    }
    const UserDays& days = kept.rows;
    QDate first = range.first;
    if (!first.isValid()) first = days.days.isEmpty() ? lastDay : days.days.first().day;

    QHash<QDate, DayNutrients> nutrients;
    if (kept.first.isValid() && kept.first <= first && lastDay <= kept.last) {
        nutrients = kept.nutrients;  // the report takes the days of its period
    } else {
        nutrients = readDayNutrients(db, user, first, lastDay, !range.first.isValid(), kept);
        kept.first = first;
        kept.last = lastDay;
        kept.nutrients = nutrients;
    }

    // The goals of the period's average need, as each day's are of its own.
    const PeriodFigures whole = [&] {
        double need = 0.0;
        int counted = 0;
        for (const DiaryDayRow& row : days.days) {
            if (row.day < first || row.day > lastDay || !row.saved) continue;
            need += row.totals.basal;
            ++counted;
        }
        PeriodFigures f;
        f.intake = counted > 0 ? need / counted : 0.0;
        return f;
    }();
    const NutrientGoals goals = dayNutrientGoals(db, user, whole.intake);
    PeriodReport report = makePeriodReport(user, days, nutrients, goals, period, lastDay);
    if (rows) *rows = days;
    return report;
}

QString reportHtml(const PeriodReport& report, const ReportPicture& weight,
                   const ReportPicture& energy) {
    const QString range =
        QStringLiteral("%1～%2").arg(fullDayText(report.first), fullDayText(report.last));
    QString html = QStringLiteral(
        "<html><head><meta charset=\"utf-8\"></head><body>"
        "<h2 align=\"center\">纤程簿 进度报告</h2>");
    html += QStringLiteral("<p>用户：%1　　期间：%2（%3）</p>")
                .arg(report.user.toHtmlEscaped(), periodName(report.period), range);

    html += QStringLiteral("<h3>热量（每个记录日的平均，大卡）</h3><table %1 width=\"100%\"><tr>")
                .arg(kTable);
    for (const QString& name :
         {report.byMonth ? QStringLiteral("月") : QStringLiteral("周"), QStringLiteral("日期"),
          QStringLiteral("记录天数"), QStringLiteral("平均摄入"), QStringLiteral("平均运动消耗"),
          QStringLiteral("平均热量平衡")})
        html += heading(name);
    html += QStringLiteral("</tr>");
    const bool years = report.first.year() != report.last.year();
    const auto row = [&](const QString& name, const PeriodFigures& f, bool whole = false) {
        // The year where the period runs into another, once a week and again where it turns.
        const QString days = QStringLiteral("%1～%2").arg(
            years ? fullDayText(f.first) : chartDayLabel(f.first),
            years && f.last.year() != f.first.year() ? fullDayText(f.last) : chartDayLabel(f.last));
        // The period's own days are named above: in all, how many.
        const QString shown =
            whole ? QStringLiteral("共%1天").arg(f.first.daysTo(f.last) + 1) : days;
        QString r = QStringLiteral("<tr>") + cell(name, false) + cell(shown, false) +
                    cell(QString::number(f.daysLogged));
        if (f.daysLogged > 0) {
            r += cell(kcal(f.intake)) + cell(kcal(f.exercise)) + cell(kcal(f.balance));
        } else {
            r += cell(QStringLiteral("—")) + cell(QStringLiteral("—")) + cell(QStringLiteral("—"));
        }
        return r + QStringLiteral("</tr>");
    };
    for (qsizetype i = 0; i < report.weeks.size(); ++i) {
        const PeriodFigures& part = report.weeks[i];
        html +=
            row(report.byMonth ? chartMonthLabel(part.first) : QStringLiteral("第%1周").arg(i + 1),
                part);
    }
    html += QStringLiteral("<tr style=\"font-weight:bold\">") +
            row(QStringLiteral("全期"), report.whole, true).mid(4);

    html += QStringLiteral("</table><h3>营养素（有食物记录的日子的每日平均）</h3><table %1><tr>")
                .arg(kTable);
    for (const char* name : {"营养素", "每日平均", "目标", "对比目标"})
        html += heading(QString::fromUtf8(name));
    html += QStringLiteral("</tr>");
    for (Nutrient n : kNutrients) {
        const std::optional<double>& amount = report.nutrients[indexOf(n)];
        const NutrientRange& goal = report.goals[indexOf(n)];
        QString mark = QStringLiteral("—");
        if (amount && !goal.isEmpty()) {
            switch (goalMark(*amount, goal)) {
                case GoalMark::Within:
                    mark = QStringLiteral("达标");
                    break;
                case GoalMark::Below:
                    mark = QStringLiteral("偏低");
                    break;
                case GoalMark::Above:
                    mark = QStringLiteral("偏高");
                    break;
            }
        }
        const QString goalText = nutrientGoalText(n, goal);
        html += QStringLiteral("<tr>") + cell(nutrientName(n), false) +
                cell(amount ? nutrientAmountText(n, *amount) : QStringLiteral("未测")) +
                cell(goalText.isEmpty() ? QStringLiteral("—") : goalText) + cell(mark, false) +
                QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table><h3>体重</h3>");
    if (report.startWeight && report.endWeight) {
        html += QStringLiteral("<p>开始：%1公斤（%2）　结束：%3公斤（%4）</p>")
                    .arg(figureText(report.startWeight->kg), fullDayText(report.startWeight->day),
                         figureText(report.endWeight->kg), fullDayText(report.endWeight->day));
        const double change = *report.trendChange;
        html += QStringLiteral("<p>7日平均的变化：%1公斤</p>")
                    .arg((change > 0 ? QStringLiteral("+") : QString()) +
                         figureText(std::round(change * 100) / 100));
    } else {
        html += QStringLiteral("<p>这段时间没有体重记录。</p>");
    }
    if (!report.forecast.isEmpty()) {
        html += QStringLiteral("<p>目标：%1</p>").arg(report.forecast.toHtmlEscaped());
    }
    // Each picture at the width of the page's text, its height in proportion.
    const auto picture = [](const ReportPicture& p) {
        constexpr int kWidth = 600;  // within the 17 cm an A4 page leaves between its margins
        const int height = p.size.width() > 0 ? kWidth * p.size.height() / p.size.width() : 0;
        return QStringLiteral("<p><img src=\"%1\" width=\"%2\" height=\"%3\"></p>")
            .arg(p.name.toHtmlEscaped())
            .arg(kWidth)
            .arg(height);
    };
    html += QStringLiteral("<h3>曲线</h3>") + picture(weight) + picture(energy) +
            QStringLiteral("</body></html>");
    return html;
}

}  // namespace tarvelo
