#pragma once

#include "charts/Progress.h"

namespace tarvelo {

class CurveChart;

// The weight and energy charts as the panel and the report draw them: the series, their
// names, colours and styles, then a period's points.

// 体重 (the Part's red line), 7日平均 (the trend, broken at gaps) and 目标 (dashed).
void setUpWeightChart(CurveChart& chart);
void showWeightSeries(CurveChart& chart, const WeightSeries& series);

// 总摄入 (red), 总消耗热量 (blue), 热量需求 (the day's need) and 超出需要 (a mark on the
// intake of each day above it).
void setUpEnergyChart(CurveChart& chart);
void showEnergySeries(CurveChart& chart, const EnergySeries& series);

}  // namespace tarvelo
