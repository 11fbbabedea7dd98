#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QSize>
#include <QString>
#include <array>
#include <optional>

#include "charts/ChartPoints.h"
#include "charts/Progress.h"
#include "day/Nutrients.h"

namespace tarvelo {

class DatabaseConnection;

// The report of a period, to read, print or keep as a PDF: per week and in all, the days
// logged and the average intake, exercise and balance; the nutrients' daily averages against
// their goals; the weight at the start and the end and how far its trend moved.

// A stretch of days and what its logged days (those whose lines were saved) average.
struct PeriodFigures {
    QDate first;
    QDate last;
    int daysLogged = 0;
    double intake = 0.0;  // averages over the logged days, from their stored totals
    double exercise = 0.0;
    double balance = 0.0;  // DayTotals::balance, as the calendar shows it

    bool operator==(const PeriodFigures&) const = default;
};

struct PeriodReport {
    QString user;
    ChartPeriod period = ChartPeriod::All;
    QDate first;  // 全部: the user's first day with a row
    QDate last;
    PeriodFigures whole;
    // Monday to Sunday, the first and last cut to the period; calendar months instead for a
    // period of more than a year (byMonth), whose weeks would fill pages.
    QList<PeriodFigures> weeks;
    bool byMonth = false;
    // The mean of each nutrient over the days with food lines that gave a figure for it.
    std::array<std::optional<double>, kNutrientCount> nutrients{};
    NutrientGoals goals{};
    std::optional<DayWeight> startWeight;
    std::optional<DayWeight> endWeight;
    std::optional<double> trendChange;  // kg: the 7-day trend at the end less at the start
    QString forecast;                   // as the chart's caption says it

    bool operator==(const PeriodReport&) const = default;
};

// The figures from what was read: the user's rows, the nutrients of each day with food lines,
// and the goals to hold them against.
PeriodReport makePeriodReport(const QString& user, const UserDays& days,
                              const QHash<QDate, DayNutrients>& nutrients,
                              const NutrientGoals& goals, ChartPeriod period, const QDate& lastDay);

// What a report read of a user's rows and stored lines, as each day's nutrients, and the
// figures of the foods they name, kept for the next report of the same file for as long as nothing
// was committed to it since, by this program or another: reading a long period's lines and foods
// again is most of what its report costs.
// The file as a connection sees it at one moment: which opening, the rows the connection
// changed, other programs' commits.
struct FileStamp {
    const DatabaseConnection* db = nullptr;
    quint64 opening = 0;
    qint64 changes = -1;      // rows this connection changed (total_changes()); -1: unknown
    qint64 fileVersion = -1;  // other programs' commits (data_version)
    bool operator==(const FileStamp&) const = default;
};

// db's file as it stands now.
FileStamp fileStamp(const DatabaseConnection& db);

// Whether the file is still as stamped: nothing changed through db and no commit by another
// program since.
bool stampHolds(const DatabaseConnection& db, const FileStamp& stamp);

struct ReportMemo {
    FileStamp stamp;  // the file the memo was read from
    QString user;
    UserDays rows;  // the user's rows from rowsFrom (all of them when it is none)
    QDate rowsFrom;
    bool rowsKept = false;
    QDate first;  // the days whose lines were read
    QDate last;
    QHash<QDate, DayNutrients> nutrients;  // the days with lines among them
    NutrientsByName foods;
    QSet<QString> lookedUp;  // the names whose foods were read, whether 食物 holds them or not
};

// Reads everything the report needs: the rows (one query), the period's stored lines (one
// query) and the figures of the foods they name, and the goals of the period's average need.
// The rows it read go to rows, when given, for the charts of the report. With a memo, the
// lines and foods it holds are taken from it while the file is unchanged, and what was read
// is kept in it.
PeriodReport loadPeriodReport(const DatabaseConnection& db, const QString& user, ChartPeriod period,
                              const QDate& lastDay, UserDays* rows = nullptr,
                              ReportMemo* memo = nullptr);

// A picture in the report: its name among the document's resources and its size, which
// the page is laid out with before the picture is drawn.
struct ReportPicture {
    QString name;
    QSize size;
};
// The report as a rich-text document (Qt's HTML subset), the two charts as those pictures.
QString reportHtml(const PeriodReport& report, const ReportPicture& weight,
                   const ReportPicture& energy);

}  // namespace tarvelo
