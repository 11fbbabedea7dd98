/*
 * Checks and formats typed weights, computes a day's energy balance from its stored totals, and
 * builds captions and clipboard text. weightProblem has to pass a text before weightText converts
 * it; both normalise and trim alike, so the number checked is the number stored.
 */
#include "diary/DiaryDay.h"

#include "data/Numbers.h"
#include "day/DayLedger.h"

namespace tarvelo {

double DiaryDay::energyBalance() const {
    return storedDayTotals(intake, exercise, basal).balance();
}

std::optional<QString> weightProblem(QStringView typed) {
    const QString trimmed = normaliseTypedNumber(typed).trimmed();
    if (trimmed.isEmpty()) return QStringLiteral("请输入体重");
    if (!isPositiveNumber(trimmed)) {
        return QStringLiteral("体重必须是大于0的数字");
    }
    // Comes after the number check because textToNumber needs a readable number; zero has already
    // been refused with its own message.
    if (!kWeightRange.contains(textToNumber(trimmed))) {
        return QStringLiteral("体重须在") + numberToText(kWeightRange.low) + QStringLiteral("～") +
               numberToText(kWeightRange.high) + QStringLiteral("公斤之间");
    }
    return std::nullopt;
}

QString weightText(QStringView typed) {
    return numberToText(textToNumber(normaliseTypedNumber(typed).trimmed()));
}

QString weightBoxCaption(const QDate& day) {
    return QStringLiteral("%1月%2日体重:").arg(day.month()).arg(day.day());
}

QString dayWeightCaption(const QDate& day, const QDate& today) {
    return day == today ? QStringLiteral("今日体重:") : weightBoxCaption(day);
}

QString diaryClipboardText(const QDate& day, const QString& text) {
    return toDateKey(day) + QStringLiteral("\r\n") + text;
}

}  // namespace tarvelo
