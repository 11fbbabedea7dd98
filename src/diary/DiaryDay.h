#pragma once

#include <QDate>
#include <QMap>
#include <QString>
#include <QStringView>
#include <optional>

#include "data/DateKey.h"

namespace tarvelo {

// One user's 日记 row of one day, every value as stored. A day without a row is a
// default-constructed DiaryDay: no text, no weight, every total 0.
struct DiaryDay {
    DateKey day;            // 日期
    QString user;           // 名字
    QString text;           // 日记: the day's diary text
    QString weight;         // 最新体重: the weight recorded that day, kilograms
    QString intake;         // 总摄入: written by the ledger save
    QString exercise;       // 运动消耗
    QString basal;          // 基础热量
    bool hasLines = false;  // the day has stored ledger lines (当前盈亏), whose totals these are

    bool hasText() const { return !text.isEmpty(); }
    bool hasWeight() const { return !weight.isEmpty(); }
    // 总摄入 − 运动消耗 − 基础热量; empty totals count as 0.
    double energyBalance() const;

    bool operator==(const DiaryDay&) const = default;
};

// A user's rows of one month by day of the month (1 to 31); days without a row are absent.
using DiaryMonth = QMap<int, DiaryDay>;

// Why a typed weight cannot be recorded, as the message to show; none when it is a positive
// number written in plain decimals (60, 60.5), blanks around it allowed, within kWeightRange.
// Full-width digits and stops count as their ASCII ones (normaliseTypedNumber: "６４。３").
std::optional<QString> weightProblem(QStringView typed);
// The text a weight is stored as once weightProblem found nothing wrong: the number in the
// program's number form (" 060.50 " gives 60.5, "６４．３" 64.3).
QString weightText(QStringView typed);

// The caption of the weight box for the day it records: "12月10日体重:".
QString weightBoxCaption(const QDate& day);
// The caption of the diary panel's weight for the day it shows: "今日体重:" on today, else
// the day named as the weight box names it ("3月1日体重:").
QString dayWeightCaption(const QDate& day, const QDate& today);

// What the diary copy puts on the clipboard: the day's key on a line of its own, then the text.
QString diaryClipboardText(const QDate& day, const QString& text);

}  // namespace tarvelo
