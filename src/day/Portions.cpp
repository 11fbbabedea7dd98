/*
 * Turns what is typed as a quantity into a count of portions or a new portion, and puts portions
 * onto ledger lines. Both readers normalise the text, split off its leading number and judge the
 * remaining name by one rule, isPortionName. readPortionDefinition does not judge the resulting
 * grams, so portionProblem has to be asked before a definition is kept. withPortion multiplies
 * count and grams and checks the product itself.
 */
#include "day/Portions.h"

#include <QRegularExpression>

#include "data/Numbers.h"

namespace tarvelo {

namespace {

constexpr qsizetype kLongestPortionName = 6;

// Works on UTF-16 units: a character outside the basic plane is refused, since its surrogates are
// not letters.
bool isPortionName(QStringView name) {
    if (name.isEmpty() || name.size() > kLongestPortionName) return false;
    for (const QChar c : name) {
        // Units in letters (64kg) are no household portion; neither are signs or markup.
        if (c.isDigit() || c.isSpace() || c.script() == QChar::Script_Latin || !c.isLetter())
            return false;
    }
    return true;
}

// The leading number of a text already normalised, and what follows it (spaces taken off).
struct NumberAndRest {
    QString number;
    QString rest;
};
// Without a match the number stays empty and the whole text becomes the rest: “-1碗” comes back
// unsplit, and the callers refuse it because its name holds a sign and a digit.
NumberAndRest splitLeadingNumber(const QString& text) {
    static const QRegularExpression leading(QStringLiteral("^\\s*([0-9]+(?:\\.[0-9]+)?)\\s*(.*)$"));
    const QRegularExpressionMatch m = leading.match(text);
    if (!m.hasMatch()) return {QString(), text.trimmed()};
    return {m.captured(1), m.captured(2).trimmed()};
}

}  // namespace

std::optional<TypedPortion> readTypedPortion(QStringView typed) {
    const NumberAndRest parts = splitLeadingNumber(normaliseTypedNumber(typed));
    if (parts.number.isEmpty() || !isPortionName(parts.rest)) return std::nullopt;
    if (!approxGt(textToNumber(parts.number), 0.0)) return std::nullopt;
    return TypedPortion{numberToText(textToNumber(parts.number)), parts.rest};
}

std::optional<FoodPortion> readPortionDefinition(QStringView typed) {
    QString text = normaliseTypedNumber(typed);
    text.replace(u'＝', u'=');
    const qsizetype equals = text.indexOf(u'=');
    if (equals < 0 || text.indexOf(u'=', equals + 1) >= 0) return std::nullopt;
    // “2碗=500” splits into 2, 碗 and 500 and gives 碗 at 500 / 2 = 250 grams; “碗=250” has no count
    // and is taken as 1.
    NumberAndRest left = splitLeadingNumber(text.left(equals));
    if (left.number.isEmpty()) left.number = QStringLiteral("1");
    NumberAndRest right = splitLeadingNumber(text.mid(equals + 1));
    // Only a gram unit may follow the amount: it is dropped here, and other trailing text makes
    // the definition fail below.
    if (right.rest == u"克" || right.rest == u"g") right.rest.clear();
    if (right.number.isEmpty() || !right.rest.isEmpty() || !isPortionName(left.rest))
        return std::nullopt;
    const double count = textToNumber(left.number);
    // The count is the divisor of the next step, so “0碗=250” has to end here.
    if (!approxGt(count, 0.0)) return std::nullopt;
    return FoodPortion{left.rest, numberToText(textToNumber(right.number) / count)};
}

std::optional<QString> portionProblem(const FoodPortion& portion) {
    if (!isPortionName(portion.name))
        return QStringLiteral("份量的名称须是1～%1个字（如“个”“碗”），不含数字、字母和符号")
            .arg(kLongestPortionName);
    if (!isPlainNumber(portion.grams) || !kQuantityRange.contains(textToNumber(portion.grams)))
        return QStringLiteral("一%1须大于%2克且不超过%3克")
            .arg(portion.name, numberToText(kQuantityRange.low), numberToText(kQuantityRange.high));
    return std::nullopt;
}

PortionedLine withPortion(const LedgerLine& line, const QString& count,
                          const FoodPortion& portion) {
    // A count of 3 and a portion of 50 grams make 150. The range is tested on this product,
    // because a count and a portion that are each acceptable can exceed it together; the caller
    // then gets the problem and no line.
    const QString grams = numberToText(textToNumber(count) * textToNumber(portion.grams));
    if (const auto problem = quantityProblem(grams)) {
        return {std::nullopt,
                QStringLiteral("%1 %2是%3克：%4").arg(count, portion.name, grams, *problem)};
    }
    LedgerLine changed = withQuantity(line, grams);
    changed.portionCount = count;
    changed.portionName = portion.name;
    return {changed, QString()};
}

QString portionCaption(const LedgerLine& line) {
    if (line.portionName.isEmpty() || line.portionCount.isEmpty()) return {};
    return line.portionCount + u' ' + line.portionName;
}

std::optional<FoodPortion> findPortion(const QList<FoodPortion>& portions, QStringView name) {
    for (const FoodPortion& portion : portions) {
        if (portion.name == name) return portion;
    }
    return std::nullopt;
}

QString portionsTip(const QList<FoodPortion>& portions) {
    QStringList each;
    for (const FoodPortion& portion : portions)
        each.append(QStringLiteral("1 %1 = %2 克").arg(portion.name, portion.grams));
    const QString define = QStringLiteral("自定义份量：输入如“1碗=250”");
    if (each.isEmpty()) return QStringLiteral("可输入克数，或份数如“2个”。") + define;
    return QStringLiteral("可输入克数，或份数：") + each.join(QStringLiteral("、")) +
           QStringLiteral("。") + define;
}

}  // namespace tarvelo
