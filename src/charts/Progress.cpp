/*
 * Turns a user's dated rows into chart-ready figures: period ranges and day labels, a smoothed
 * weight trend, a goal date with its caption, and the weight and energy series. Weights flow from
 * recordedWeights through weightTrend, which feeds both the drawn curve and forecastGoal. The
 * functions keep no state between calls, but they rely on days in ascending order. An invalid
 * first day in a range stands for no lower bound. Rows should be loaded from firstDayNeeded, or
 * the earliest trend points average too few days.
 */
#include "charts/Progress.h"

#include <cmath>
#include <limits>

#include "charts/ChartPoints.h"
#include "data/Numbers.h"

namespace tarvelo {

QString periodName(ChartPeriod period) {
    switch (period) {
        case ChartPeriod::All:
            return QStringLiteral("全部");
        case ChartPeriod::Last30Days:
            return QStringLiteral("最近30天");
        case ChartPeriod::Last90Days:
            return QStringLiteral("最近90天");
        case ChartPeriod::LastYear:
            return QStringLiteral("最近一年");
    }
    return {};
}

// Matches against periodName's own texts, so the two stay in step when a text changes; an unknown
// name gives nullopt.
std::optional<ChartPeriod> periodNamed(const QString& name) {
    for (ChartPeriod period : kChartPeriods) {
        if (periodName(period) == name) return period;
    }
    return std::nullopt;
}

DayRange periodRange(ChartPeriod period, const QDate& lastDay) {
    switch (period) {
        case ChartPeriod::All:
            return {QDate(), lastDay};
        case ChartPeriod::Last30Days:
            // Both ends count, so 30 days reach back 29.
            return {lastDay.addDays(-29), lastDay};
        case ChartPeriod::Last90Days:
            return {lastDay.addDays(-89), lastDay};
        case ChartPeriod::LastYear:
            // For 14 December 2024 the range starts on 15 December 2023, so the same calendar day
            // does not appear twice.
            return {lastDay.addYears(-1).addDays(1), lastDay};
    }
    return {QDate(), lastDay};
}

QString fullDayText(const QDate& day) {
    return QStringLiteral("%1年%2月%3日").arg(day.year()).arg(day.month()).arg(day.day());
}

QStringList dayLabels(const QList<QDate>& days, const QDate& from, const QDate& to) {
    QStringList labels;
    labels.reserve(days.size());
    if (days.isEmpty()) return labels;
    // The span covers the asked range as well as the days present, so a sparse period keeps the
    // label form of its full length.
    const QDate first = from.isValid() ? std::min(from, days.first()) : days.first();
    const QDate last = to.isValid() ? std::max(to, days.last()) : days.last();
    // Over more than a year, 3月5日 would stand for several days: the month and its year.
    const bool months = last > first.addYears(1);
    const bool years = first.year() != last.year();
    for (const QDate& day : days) {
        labels.append(months  ? chartMonthLabel(day)
                      : years ? fullDayText(day)
                              : chartDayLabel(day));
    }
    return labels;
}

// Expects ascending days: a running sum gains each weight and drops those 7 or more days older,
// making one pass enough. With weights on the 1st, 4th and 8th, the point of the 8th averages the
// last two.
QList<TrendPoint> weightTrend(const QList<DayWeight>& weights) {
    QList<TrendPoint> trend;
    trend.reserve(weights.size());
    // A window over the weights whose days lie within the 7 days ending at the point's day.
    qsizetype from = 0;
    double sum = 0.0;
    for (qsizetype i = 0; i < weights.size(); ++i) {
        sum += weights[i].kg;
        while (weights[from].day.daysTo(weights[i].day) >= kTrendDays) sum -= weights[from++].kg;
        const double mean = sum / static_cast<double>(i - from + 1);
        // A gap of more than 7 days breaks the line; at exactly 7 the mean starts afresh but the
        // line stays joined.
        const bool starts = i == 0 || weights[i - 1].day.daysTo(weights[i].day) > kTrendDays;
        trend.append({weights[i].day, mean, starts});
    }
    return trend;
}

GoalForecast forecastGoal(const QList<DayWeight>& weights, double initial, double target,
                          const QDate& lastDay) {
    const bool losing = target <= initial;
    GoalForecast forecast;
    // Reached: the trend, not one day's weight, which water and salt move by a kilogram.
    const QDate first = lastDay.addDays(-(kForecastDays - 1));
    const QList<TrendPoint> trend = weightTrend(weights);
    // Only the newest trend point on or before lastDay decides, and only if it falls within the
    // forecast window.
    for (qsizetype i = trend.size() - 1; i >= 0; --i) {
        if (trend[i].day > lastDay) continue;
        if (trend[i].day < first) break;
        const double kg = trend[i].kg;
        if (losing ? approxLe(kg, target) : approxGe(kg, target)) {
            forecast.kind = GoalForecast::Kind::Reached;
            return forecast;
        }
        break;
    }
    // The straight line through the weights of the last 28 days, x in days from lastDay.
    double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
    QDate firstSeen, lastSeen;
    for (const DayWeight& w : weights) {
        if (w.day < first || w.day > lastDay) continue;
        const double x = static_cast<double>(lastDay.daysTo(w.day));
        n += 1;
        sx += x;
        sy += w.kg;
        sxx += x * x;
        sxy += x * w.kg;
        if (!firstSeen.isValid()) firstSeen = w.day;
        lastSeen = w.day;
    }
    // Weights all on one day would make the slope's divisor zero.
    if (n < 2 || firstSeen == lastSeen) return forecast;  // TooFew
    // Least squares in kg per day. With 80 kg ten days ago and 79 kg on lastDay, the slope is -0.1
    // and the line stands at 79; a target of 78 is then 10 days off.
    const double slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
    const double atLastDay = (sy - slope * sx) / n;
    forecast.kgPerWeek = slope * 7;
    const bool towards = losing ? slope < -1e-9 : slope > 1e-9;
    // A flat line divides by zero here, which is harmless because towards is then false and is
    // tested first.
    const double days = (target - atLastDay) / slope;
    // A pace that would take more than a hundred years is no pace to plan by.
    if (!towards || days > 36500) {
        forecast.kind = GoalForecast::Kind::Unreachable;
        return forecast;
    }
    forecast.kind = GoalForecast::Kind::Date;
    // Whole days, the next one for a part of a day; a hair over a whole day from rounding is
    // that day.
    forecast.date = lastDay.addDays(static_cast<qint64>(std::ceil(std::max(0.0, days) - 1e-6)));
    // When the line has already passed the target but the trend has not, days is negative and the
    // date is lastDay itself.
    return forecast;
}

QString forecastCaption(const GoalForecast& forecast, double target) {
    switch (forecast.kind) {
        case GoalForecast::Kind::Reached:
            return QStringLiteral("已达到");
        case GoalForecast::Kind::Unreachable:
            return QStringLiteral("按目前趋势无法达到");
        case GoalForecast::Kind::TooFew:
            return QStringLiteral("最近%1天的体重记录太少，无法推算").arg(kForecastDays);
        case GoalForecast::Kind::Date:
            break;
    }
    // The sign is dropped here because 减 or 增 carries the direction.
    const double perWeek = std::abs(forecast.kgPerWeek);
    return QStringLiteral("预计%1达到目标体重%2公斤（最近%3天每周%4%5公斤）")
        .arg(fullDayText(forecast.date), figureText(target))
        .arg(kForecastDays)
        .arg(forecast.kgPerWeek < 0 ? QStringLiteral("减") : QStringLiteral("增"),
             figureText(std::round(perWeek * 100) / 100));
}

QDate forecastFirstDay(const QDate& lastDay) {
    // 27 days back to the window's first day, then 6 more so that its trend point has a full 7
    // days to average.
    return lastDay.addDays(-(kForecastDays - 1) - (kTrendDays - 1));
}

QDate firstDayNeeded(const DayRange& range) {
    if (!range.first.isValid()) return {};
    return std::min(range.first.addDays(-(kTrendDays - 1)), forecastFirstDay(range.last));
}

QList<DayWeight> recordedWeights(const UserDays& user) {
    QList<DayWeight> weights;
    weights.reserve(user.days.size());
    for (const DiaryDayRow& day : user.days) {
        if (day.weight) weights.append({day.day, *day.weight});
    }
    return weights;
}

WeightSeries weightSeries(const UserDays& user, const DayRange& range) {
    const QList<DayWeight> weights = recordedWeights(user);
    // Taken over all the weights before the range is applied, so the first points shown still
    // average the days before them.
    const QList<TrendPoint> trend = weightTrend(weights);
    WeightSeries out;
    const double goal = (user.initial - user.target) * 2.0;
    for (qsizetype i = 0; i < weights.size(); ++i) {
        if (!range.contains(weights[i].day)) continue;
        // The period's first point starts its line, whatever came before it.
        if (out.days.isEmpty() || trend[i].startsStretch) out.stretchStarts.append(out.days.size());
        out.days.append(weights[i].day);
        // Loss counts upwards in half kilograms: from 80 kg to 78.5 kg gives 3.
        out.lost.append((user.initial - weights[i].kg) * 2.0);
        out.trend.append((user.initial - trend[i].kg) * 2.0);
        out.goal.append(goal);
    }
    out.labels = dayLabels(out.days, range.first, range.last);
    return out;
}

EnergySeries energySeries(const UserDays& user, const DayRange& range) {
    EnergySeries out;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const DiaryDayRow& day : user.days) {
        if (!range.contains(day.day)) continue;
        out.days.append(day.day);
        out.intake.append(day.totals.intake);
        out.consumption.append(day.totals.exercise + day.totals.basal);
        // NaN keeps the lists one value per label while leaving unsaved days without a figure.
        out.need.append(day.saved ? day.totals.basal : nan);
        // The mark sits at the height of the intake, on saved days whose balance is above zero.
        out.above.append(day.saved && approxGt(day.totals.balance(), 0.0) ? day.totals.intake
                                                                          : nan);
    }
    out.labels = dayLabels(out.days, range.first, range.last);
    return out;
}

}  // namespace tarvelo
