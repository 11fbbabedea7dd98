#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include "day/Nutrients.h"

namespace tarvelo {

class DatabaseConnection;

// The energy of a stretch of days' intake split into protein, fat and carbohydrate, day by
// day, from the user's stored ledger lines (as saved, like every chart).

// A week or a month of days ending at the day shown.
enum class SplitPeriod { Week, Month };
// 7 or 30.
int periodDays(SplitPeriod period);

struct DayEnergySplit {
    QDate day;
    EnergySplit split;  // kilocalories from the food lines' known figures
    int foodLines = 0;  // exercise lines carry none
    // Food lines lacking the protein, fat or carbohydrate figure (not in the catalogue, never
    // analysed for it, or a quantity that is no number): what they lack is not counted.
    int lacking = 0;

    bool operator==(const DayEnergySplit&) const = default;
};

// One entry per day from lastDay − days + 1 to lastDay, in day order; a day without lines has
// an empty split. Reads the stored lines of those days only, one day at a time, and the
// figures of the foods they name once.
QList<DayEnergySplit> loadEnergySplitDays(const DatabaseConnection& db, const QString& user,
                                          const QDate& lastDay, int days);

// The split of one day's lines, with the lines that lack a figure counted.
DayEnergySplit dayEnergySplit(const DayLedger& day, const NutrientsByName& foods);

// The shares of the three in the energy of all the days together, in whole percent that add
// up to 100 (largest remainders); none when the days have no such energy.
struct EnergyShares {
    int protein = 0;
    int fat = 0;
    int carbohydrate = 0;

    bool operator==(const EnergyShares&) const = default;
};
std::optional<EnergyShares> averageEnergyShares(const QList<DayEnergySplit>& days);

// The label under a day's bar: 12月8日 for a week; for a month, where thirty of those have no
// room side by side, the day of the month alone (8), the title naming the range.
QString splitDayLabel(const QDate& day, SplitPeriod period);
// The chart's title with the range of its days: 三大营养素热量构成（11月15日～12月14日）.
QString energySplitTitle(const QList<DayEnergySplit>& days);

// The line under the chart: "平均：蛋白质 14%，脂肪 28%，碳水化合物 58%", then
// "有3项食物缺少数据，未计入" when any line lacked a figure; for days without food lines
// "这几天没有食物记录".
QString energySharesText(const QList<DayEnergySplit>& days);

}  // namespace tarvelo
