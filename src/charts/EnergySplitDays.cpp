/*
 * Turns stored ledger lines into protein, fat and carbohydrate energy per day, and then into the
 * texts around a chart. loadEnergySplitDays reads the ledgers and hands each to dayEnergySplit.
 * The list it returns, oldest day first, is what averageEnergyShares, energySplitTitle and
 * energySharesText take. Nothing is kept between calls, so title and summary describe the same
 * days only when given the same list.
 */
#include "charts/EnergySplitDays.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "charts/ChartPoints.h"
#include "data/DateKey.h"
#include "day/DayLedger.h"
#include "day/DayLedgerData.h"
#include "day/NutrientData.h"

namespace tarvelo {

int periodDays(SplitPeriod period) {
    return period == SplitPeriod::Week ? 7 : 30;
}

DayEnergySplit dayEnergySplit(const DayLedger& day, const NutrientsByName& foods) {
    // Line by line: the day's sums count what each nutrient lacks, and a line lacking two of
    // them is still one line.
    DayEnergySplit out;
    for (const LedgerLine& line : day.lines()) {
        // A ledger of this one line makes the lacking flags below speak for this line alone. A
        // line that is no food leaves before it can touch either count.
        const DayNutrients one = sumDayNutrients(DayLedger({line}), foods);
        if (one.foodLines == 0) continue;
        const EnergySplit split = energySplit(one);
        out.split.protein += split.protein;
        out.split.fat += split.fat;
        out.split.carbohydrate += split.carbohydrate;
        ++out.foodLines;
        if (one[Nutrient::Protein].lacking || one[Nutrient::Fat].lacking ||
            one[Nutrient::Carbohydrate].lacking) {
            ++out.lacking;
        }
    }
    return out;
}

QList<DayEnergySplit> loadEnergySplitDays(const DatabaseConnection& db, const QString& user,
                                          const QDate& lastDay, int days) {
    QList<DayLedger> ledgers;
    QStringList names;
    ledgers.reserve(days);
    for (int i = days - 1; i >= 0; --i) {
        // i counts down, so the oldest day is read first: with days = 7 and lastDay 14 December,
        // the first key is for 8 December.
        DayLedger ledger = loadDayLedger(db, user, toDateKey(lastDay.addDays(-i)));
        for (const LedgerLine& line : ledger.lines()) names.append(line.itemName);
        ledgers.append(std::move(ledger));
    }
    const NutrientsByName foods = loadFoodNutrients(db, names);
    QList<DayEnergySplit> out;
    out.reserve(days);
    for (int i = 0; i < ledgers.size(); ++i) {
        DayEnergySplit day = dayEnergySplit(ledgers[i], foods);
        // dayEnergySplit leaves the date unset. Index i stands for the same day as in the reading
        // loop: i = 0 is days - 1 days before lastDay.
        day.day = lastDay.addDays(i - (days - 1));
        out.append(day);
    }
    return out;
}

std::optional<EnergyShares> averageEnergyShares(const QList<DayEnergySplit>& days) {
    EnergySplit total;
    for (const DayEnergySplit& day : days) {
        total.protein += day.split.protein;
        total.fat += day.split.fat;
        total.carbohydrate += day.split.carbohydrate;
    }
    // Guards the divisions below; written as a negation so that a NaN total gives no shares
    // either.
    if (!(total.total() > 0)) return std::nullopt;
    // Whole percents rounded down, then the points left over go to the largest remainders,
    // so that the three always add up to 100.
    const std::array<double, 3> exact = {100 * total.protein / total.total(),
                                         100 * total.fat / total.total(),
                                         100 * total.carbohydrate / total.total()};
    std::array<int, 3> whole{};
    int left = 100;
    for (int i = 0; i < 3; ++i) {
        // 14.6, 28.3 and 57.1 become 14, 28 and 57, which leaves 1 point; protein has the largest
        // remainder and ends at 15.
        whole[i] = static_cast<int>(std::floor(exact[i]));
        left -= whole[i];
    }
    std::array<int, 3> order = {0, 1, 2};
    // Stable, so equal remainders favour protein, then fat: three equal thirds give 34, 33 and 33.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return exact[a] - whole[a] > exact[b] - whole[b]; });
    for (int i = 0; i < left && i < 3; ++i) ++whole[order[i]];
    return EnergyShares{whole[0], whole[1], whole[2]};
}

QString splitDayLabel(const QDate& day, SplitPeriod period) {
    return period == SplitPeriod::Week ? chartDayLabel(day) : QString::number(day.day());
}

QString energySplitTitle(const QList<DayEnergySplit>& days) {
    const QString title = QStringLiteral("三大营养素热量构成");
    if (days.isEmpty()) return title;
    return title + QStringLiteral("（%1～%2）")
                       .arg(chartDayLabel(days.first().day), chartDayLabel(days.last().day));
}

QString energySharesText(const QList<DayEnergySplit>& days) {
    int foodLines = 0;
    int lacking = 0;
    for (const DayEnergySplit& day : days) {
        foodLines += day.foodLines;
        lacking += day.lacking;
    }
    if (foodLines == 0) return QStringLiteral("这%1天没有食物记录").arg(days.size());
    QString text;
    if (const std::optional<EnergyShares> shares = averageEnergyShares(days)) {
        text = QStringLiteral("平均：%1 %2%，%3 %4%，%5 %6%")
                   .arg(nutrientName(Nutrient::Protein))
                   .arg(shares->protein)
                   .arg(nutrientName(Nutrient::Fat))
                   .arg(shares->fat)
                   .arg(nutrientName(Nutrient::Carbohydrate))
                   .arg(shares->carbohydrate);
    } else {
        // There are food lines, but their known figures add up to no energy; the count of lacking
        // lines may still follow.
        text = QStringLiteral("平均：无法计算");
    }
    if (lacking > 0) text += QStringLiteral("；有%1项食物缺少数据，未计入").arg(lacking);
    return text;
}

}  // namespace tarvelo
