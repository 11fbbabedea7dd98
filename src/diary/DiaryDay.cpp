#include "diary/DiaryDay.h"

#include <QRegularExpression>

#include "data/Numbers.h"

namespace tarvelo {

namespace {

// ASCII digits only, the digits the number conversion reads.
const QRegularExpression& plainDecimal() {
    static const QRegularExpression form(QStringLiteral("^([0-9]+\\.?[0-9]*|\\.[0-9]+)$"));
    return form;
}

}  // namespace

double DiaryDay::energyBalance() const {
    return textToNumber(intake) - textToNumber(exercise) - textToNumber(basal);
}

std::optional<QString> weightProblem(QStringView typed) {
    const QStringView trimmed = typed.trimmed();
    if (trimmed.isEmpty()) return QStringLiteral("请输入体重");
    if (!plainDecimal().match(trimmed).hasMatch() || !approxGt(textToNumber(trimmed), 0.0)) {
        return QStringLiteral("体重必须是大于0的数字");
    }
    return std::nullopt;
}

QString weightText(QStringView typed) {
    return numberToText(textToNumber(typed.trimmed()));
}

QString diaryClipboardText(const QDate& day, const QString& text) {
    return toDateKey(day) + QStringLiteral("\r\n") + text;
}

}  // namespace tarvelo
