// The weight's 7-day trend, the expected day of reaching the goal, the periods and their
// labels, and a period report's figures, worked out by hand.

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "charts/PeriodReport.h"
#include "charts/Progress.h"

namespace tarvelo {

static void PrintTo(const TrendPoint& p, std::ostream* os) {
    *os << '{' << p.day.toString(Qt::ISODate).toStdString() << ", " << p.kg << ", "
        << p.startsStretch << '}';
}

namespace test {
namespace {

QDate day(int month, int d, int year = 2026) {
    return QDate(year, month, d);
}

TEST(Progress, TheTrendIsTheMeanOfTheWeighedDaysOfTheLastSevenCalendarDays) {
    // 3月1日 80, 3月2日 79, nothing on 3月3日–3月6日, 3月7日 78: the 7 days ending 3月7日 are
    // 3月1日–3月7日, whose three weights average 79 (the four days without one count nothing).
    // 3月8日 77: 3月2日–3月8日 hold 79, 78, 77. 3月9日 76 with 3月3日–3月9日: 78, 77, 76.
    // 3月17日 75: 8 days after 3月9日, a gap of more than a week: a new stretch, alone.
    // 3月24日 74: 7 days after, no break, but 3月17日 is no longer within its 7 days.
    const QList<DayWeight> weights = {{day(3, 1), 80},  {day(3, 2), 79}, {day(3, 7), 78},
                                      {day(3, 8), 77},  {day(3, 9), 76}, {day(3, 17), 75},
                                      {day(3, 24), 74}, {day(3, 24), 73}};
    EXPECT_EQ(weightTrend(weights), (QList<TrendPoint>{{day(3, 1), 80, true},
                                                       {day(3, 2), 79.5, false},
                                                       {day(3, 7), 79, false},
                                                       {day(3, 8), 78, false},
                                                       {day(3, 9), 77, false},
                                                       {day(3, 17), 75, true},
                                                       {day(3, 24), 74, false},
                                                       // a day's second weight counts too
                                                       {day(3, 24), 73.5, false}}));
    EXPECT_TRUE(weightTrend({}).isEmpty());
}

TEST(Progress, TheGoalIsForecastFromTheLineThroughTheLastFourWeeks) {
    using Kind = GoalForecast::Kind;
    // Down 0.1 kg a day, every other day from 2月6日 (79) to 3月4日 (76.4): the line gives
    // 76.3 on 3月5日, 63 days above 70: 5月7日, 0.7 kg a week.
    QList<DayWeight> falling;
    for (int k = 0; k <= 13; ++k) falling.append({day(2, 6).addDays(2 * k), 79 - 0.2 * k});
    // The same but the last two weeks only: 76.3 on 3月5日 still.
    const QList<DayWeight> fortnight = falling.mid(7);
    // Up 0.1 kg a day from 60 (a goal of gaining to 66): 60, 60.1, … 62.7 on 2月6日–3月5日.
    QList<DayWeight> rising;
    for (int k = 0; k < 28; ++k) rising.append({day(2, 6).addDays(k), 60 + 0.1 * k});
    // Weights before the 28 days do not move the line.
    QList<DayWeight> withOld = falling;
    withOld.prepend({day(1, 1), 90});
    const QList<DayWeight> flat = {{day(2, 20), 75}, {day(3, 1), 75}, {day(3, 5), 75}};
    const QList<DayWeight> rises = {{day(2, 20), 75}, {day(3, 5), 76}};
    const QList<DayWeight> one = {{day(3, 1), 75}, {day(3, 1), 74}};  // two weights, one day
    const QList<DayWeight> reached = {{day(3, 1), 70.4}, {day(3, 3), 69.8}, {day(3, 5), 69.5}};
    // Not yet: the trend of 71, 70.6 and 70.2 is 70.6; the line, 0.2 kg a day down, gives
    // 70.2 on 3月5日 and 70 a day later.
    const QList<DayWeight> nearly = {{day(3, 1), 71}, {day(3, 3), 70.6}, {day(3, 5), 70.2}};

    const struct {
        const char* name;
        QList<DayWeight> weights;
        double initial, target;
        Kind kind;
        QDate date;
        const char* caption;
    } cases[] = {
        {"falling", falling, 80, 70, Kind::Date, day(5, 7),
         "预计2026年5月7日达到目标体重70公斤（最近28天每周减0.7公斤）"},
        {"two weeks", fortnight, 80, 70, Kind::Date, day(5, 7),
         "预计2026年5月7日达到目标体重70公斤（最近28天每周减0.7公斤）"},
        {"older weights", withOld, 80, 70, Kind::Date, day(5, 7),
         "预计2026年5月7日达到目标体重70公斤（最近28天每周减0.7公斤）"},
        // 62.7 on 3月5日, 3.3 below 66: 33 days, 4月7日.
        {"gaining", rising, 58, 66, Kind::Date, day(4, 7),
         "预计2026年4月7日达到目标体重66公斤（最近28天每周增0.7公斤）"},
        {"flat", flat, 80, 70, Kind::Unreachable, {}, "按目前趋势无法达到"},
        {"the other way", rises, 80, 70, Kind::Unreachable, {}, "按目前趋势无法达到"},
        {"falling while gaining", falling, 60, 85, Kind::Unreachable, {}, "按目前趋势无法达到"},
        {"one day", one, 80, 70, Kind::TooFew, {}, "最近28天的体重记录太少，无法推算"},
        {"none", {}, 80, 70, Kind::TooFew, {}, "最近28天的体重记录太少，无法推算"},
        {"reached", reached, 80, 70, Kind::Reached, {}, "已达到"},
        {"nearly", nearly, 80, 70, Kind::Date, day(3, 6),
         "预计2026年3月6日达到目标体重70公斤（最近28天每周减1.4公斤）"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const GoalForecast forecast = forecastGoal(c.weights, c.initial, c.target, day(3, 5));
        EXPECT_EQ(forecast.kind, c.kind);
        EXPECT_EQ(forecast.date, c.date);
        EXPECT_EQ(forecastCaption(forecast, c.target), QString::fromUtf8(c.caption));
    }
}

TEST(Progress, PeriodsEndAtTheDayShownAndTheirLabelsNameYearsWhereTheyRunIntoAnother) {
    const struct {
        ChartPeriod period;
        const char* name;
        QDate first;
    } periods[] = {
        {ChartPeriod::All, "全部", QDate()},
        {ChartPeriod::Last30Days, "最近30天", day(2, 4)},
        {ChartPeriod::Last90Days, "最近90天", day(12, 6, 2025)},
        {ChartPeriod::LastYear, "最近一年", day(3, 6, 2025)},
    };
    for (const auto& p : periods) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(periodName(p.period), QString::fromUtf8(p.name));
        EXPECT_EQ(periodNamed(QString::fromUtf8(p.name)), p.period);
        const DayRange range = periodRange(p.period, day(3, 5));
        EXPECT_EQ(range.first, p.first);
        EXPECT_EQ(range.last, day(3, 5));
        EXPECT_TRUE(range.contains(day(3, 5)));
        EXPECT_FALSE(range.contains(day(3, 6)));
        if (p.first.isValid()) {
            EXPECT_FALSE(range.contains(p.first.addDays(-1)));
        }
    }
    EXPECT_EQ(periodNamed(QStringLiteral("最近两周")), std::nullopt);

    EXPECT_EQ(dayLabels({day(2, 4), day(3, 5)}), (QStringList{"2月4日", "3月5日"}));
    EXPECT_EQ(dayLabels({day(12, 6, 2025), day(3, 5)}),
              (QStringList{"2025年12月6日", "2026年3月5日"}));
    EXPECT_EQ(dayLabels({day(3, 6, 2025), day(3, 5)}),
              (QStringList{"2025年3月6日", "2026年3月5日"}));
    EXPECT_EQ(dayLabels({day(3, 4, 2025), day(3, 5)}), (QStringList{"2025年3月", "2026年3月"}));
}

// A month of a user's days: weights falling 0.2 kg every other day from 2月6日, three days
// with saved lines and a row of 3月5日 with totals but no weight.
UserDays monthOfDays() {
    UserDays user;
    user.initial = 80;
    user.target = 70;
    for (int k = 0; k <= 13; ++k) {
        DiaryDayRow row;
        row.day = day(2, 6).addDays(2 * k);
        row.weight = 79 - 0.2 * k;
        user.days.append(row);
    }
    const auto saved = [](double intake, double exercise, double basal) {
        return DayTotals{intake, exercise, basal};
    };
    user.days[12].totals = saved(2500, 200, 2000);  // 3月2日: 300 above
    user.days[12].saved = true;
    user.days[13].totals = saved(1800, 0, 2000);  // 3月4日: 200 below
    user.days[13].saved = true;
    DiaryDayRow fifth;
    fifth.day = day(3, 5);
    fifth.totals = saved(2100, 0, 2000);  // 100 above
    fifth.saved = true;
    user.days.append(fifth);
    return user;
}

TEST(Progress, APeriodsSeriesStartTheTrendWithDaysBeforeIt) {
    const UserDays user = monthOfDays();
    // The last 7 days from 2月12日: 2月6日 to 2月12日, 79, 78.8, 78.6, 78.4: 78.7, 2.6 斤.
    const WeightSeries weights = weightSeries(user, {day(2, 12), day(3, 5)});
    ASSERT_EQ(weights.days.size(), 11);
    EXPECT_EQ(weights.labels.first(), QStringLiteral("2月12日"));
    EXPECT_EQ(weights.labels.last(), QStringLiteral("3月4日"));
    EXPECT_NEAR(weights.lost.first(), 3.2, 1e-9);
    EXPECT_NEAR(weights.trend.first(), 2.6, 1e-9);
    EXPECT_EQ(weights.goal, QList<double>(11, 20.0));
    EXPECT_EQ(weights.stretchStarts, QList<int>{0});

    const EnergySeries energy = energySeries(user, {day(3, 2), day(3, 5)});
    ASSERT_EQ(energy.days.size(), 3);
    EXPECT_EQ(energy.intake, (QList<double>{2500, 1800, 2100}));
    EXPECT_EQ(energy.consumption, (QList<double>{2200, 2000, 2000}));
    EXPECT_EQ(energy.need, (QList<double>{2000, 2000, 2000}));
    EXPECT_EQ(energy.above[0], 2500);
    EXPECT_TRUE(std::isnan(energy.above[1]));
    EXPECT_EQ(energy.above[2], 2100);
    // A day whose lines were never saved has no need to hold its intake against.
    EXPECT_TRUE(std::isnan(energySeries(user, {day(2, 28), day(2, 28)}).need[0]));
}

TEST(Progress, AReportAveragesTheLoggedDaysWeekByWeekAndInAll) {
    QHash<QDate, DayNutrients> nutrients;
    DayNutrients egg;  // 鸡蛋 100 g
    egg.foodLines = 1;
    egg.sums[indexOf(Nutrient::Protein)].amount = 12.7;
    egg.sums[indexOf(Nutrient::Fibre)].lacking = 1;
    DayNutrients rice;  // 米饭 100 g
    rice.foodLines = 1;
    rice.sums[indexOf(Nutrient::Protein)].amount = 3.1;
    rice.sums[indexOf(Nutrient::Fibre)].amount = 0.6;
    nutrients.insert(day(3, 2), egg);
    nutrients.insert(day(3, 5), rice);
    nutrients.insert(day(1, 5), rice);  // before the period
    const PeriodReport report =
        makePeriodReport(QStringLiteral("安娜"), monthOfDays(), nutrients,
                         defaultNutrientGoals(2000), ChartPeriod::Last30Days, day(3, 5));
    EXPECT_EQ(report.first, day(2, 4));
    EXPECT_EQ(report.last, day(3, 5));
    // (2500 + 1800 + 2100) / 3, 200 / 3, (300 − 200 + 100) / 3.
    EXPECT_EQ(report.whole.daysLogged, 3);
    EXPECT_NEAR(report.whole.intake, 2133.3333333, 1e-6);
    EXPECT_NEAR(report.whole.exercise, 66.6666667, 1e-6);
    EXPECT_NEAR(report.whole.balance, 66.6666667, 1e-6);
    // 2月4日 is a Wednesday: its week is cut to 2月4日–2月8日; the last runs 3月2日–3月5日.
    ASSERT_EQ(report.weeks.size(), 5);
    EXPECT_EQ(report.weeks[0], (PeriodFigures{day(2, 4), day(2, 8), 0, 0, 0, 0}));
    EXPECT_EQ(report.weeks[3].first, day(2, 23));
    EXPECT_EQ(report.weeks[3].last, day(3, 1));
    EXPECT_EQ(report.weeks[4].first, day(3, 2));
    EXPECT_EQ(report.weeks[4].daysLogged, 3);
    // Protein (12.7 + 3.1) / 2; fibre only where a line gave it.
    EXPECT_NEAR(*report.nutrients[indexOf(Nutrient::Protein)], 7.9, 1e-9);
    EXPECT_NEAR(*report.nutrients[indexOf(Nutrient::Fibre)], 0.6, 1e-9);
    // From 79 on 2月6日 to 76.4 on 3月4日; the trend from 79 to (77 + 76.8 + 76.6 + 76.4) / 4.
    EXPECT_EQ(report.startWeight, (DayWeight{day(2, 6), 79}));
    ASSERT_TRUE(report.endWeight);
    EXPECT_EQ(report.endWeight->day, day(3, 4));
    EXPECT_NEAR(report.endWeight->kg, 76.4, 1e-9);
    EXPECT_NEAR(*report.trendChange, -2.3, 1e-9);
    EXPECT_EQ(report.forecast,
              QStringLiteral("预计2026年5月7日达到目标体重70公斤（最近28天每周减0.7公斤）"));

    const QString html = reportHtml(report, {"w.png", {832, 216}}, {"e.png", {864, 200}});
    for (const char* text : {"期间：最近30天（2026年2月4日～2026年3月5日）", "2133.3", "66.7",
                             "7.9克", "50～75克", "偏低", "开始：79公斤（2026年2月6日）",
                             "-2.3公斤", "<img src=\"w.png\" width=\"600\" height=\"155\">"}) {
        EXPECT_TRUE(html.contains(QString::fromUtf8(text))) << text;
    }
    // A user's name is text, never markup.
    PeriodReport marked = report;
    marked.user = QStringLiteral("<b>安娜</b>");
    EXPECT_TRUE(reportHtml(marked, {"w.png", {832, 216}}, {"e.png", {864, 200}})
                    .contains(QStringLiteral("&lt;b&gt;安娜")));
}

}  // namespace
}  // namespace test
}  // namespace tarvelo
