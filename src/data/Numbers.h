#pragma once

#include <QString>
#include <QStringView>
#include <cmath>
#include <string_view>

namespace tarvelo {

// Reads the number at the start of a text: leading blanks are skipped and the
// number is read as far as it goes ("12kg" gives 12). An empty text, or one that
// does not start with a number, gives 0.
double textToNumber(QStringView text);
// The same for a UTF-8 text, as the database hands it over.
double textToNumber(std::string_view utf8);

// Writes a number the way the program shows and stores it: no separators, no unit,
// a fraction only when there is one, at most 10 significant digits (so 90 x 0.7,
// which is a hair below 63 in binary, shows as 63).
QString numberToText(double value);

// A figure as the window shows it to be read: rounded to one decimal, "2386.856" as
// "2386.9" and 354 as "354". Only for showing: what is stored keeps its precision.
QString figureText(double value);

// Whether the whole text is one finite number written the plain way: digits with an optional
// sign, fraction and exponent, blanks around it allowed. Such a text reads back through
// textToNumber as the number it shows; "12kg", "nan" or an empty text do not qualify.
bool isPlainNumber(QStringView text);
// The pattern isPlainNumber holds a whole text to, unanchored (for an edit box's validator).
QString plainNumberPattern();

// A number as the user typed it, made into the text the program reads and stores: a Chinese
// input method in full-width mode types the digits ０-９, the full stop ．, the signs ＋ and
// － and the full-width space, and the ideographic full stop 。 is typed as a decimal point;
// each becomes its ASCII character ("６４。３" gives "64.3"). Every other character stays as
// it is, so a text that is no number stays none. Every box where a number is typed passes its
// text through here before the checks below, and what is stored is the result.
QString normaliseTypedNumber(QStringView typed);
// The pattern an edit box's validator holds typed text to: what normaliseTypedNumber makes a
// text of plainNumberPattern, unanchored.
QString typedNumberPattern();

// How a typed number may be written: digits with an optional fraction (a weight, a height),
// or any plain number (isPlainNumber: a sign and an exponent too, as a custom food's figures
// are stored as typed). Blanks around it are allowed either way.
enum class NumberForm { Decimal, Plain };
// Whether the text is a number of that form above 0 (beyond the comparisons' tolerance).
// What passes reads back through textToNumber as the number it shows.
bool isPositiveNumber(QStringView text, NumberForm form = NumberForm::Decimal);

// The numbers a person can type and mean: a weight, a height, a line's quantity and its
// energy. Anything outside is refused with a message that names the range.
struct PlausibleRange {
    double low;
    double high;
    bool lowIncluded;  // 0 g of a food is no line; 0 kcal of water is one
    bool contains(double value) const;
};
inline constexpr PlausibleRange kWeightRange{20, 300, true};     // kilograms
inline constexpr PlausibleRange kHeightRange{50, 250, true};     // centimetres
inline constexpr PlausibleRange kQuantityRange{0, 5000, false};  // grams, or minutes
inline constexpr PlausibleRange kEnergyRange{0, 20000, true};
// A day's nutrient goal: grams of protein, fat, carbohydrate or fibre, milligrams of sodium.
inline constexpr PlausibleRange kNutrientGoalGramsRange{0, 2000, true};
inline constexpr PlausibleRange kNutrientGoalMilligramsRange{0, 100000, true};
inline constexpr PlausibleRange kDailyEnergyRange{
    300, 15000, true};  // a day's basal rate or need    // kilocalories of one line

// Comparisons that forgive the rounding noise of double arithmetic.
inline constexpr double kTolerance = 1e-7;
inline bool approxGe(double a, double b) {
    return a - b >= -kTolerance;
}
inline bool approxLe(double a, double b) {
    return a - b <= kTolerance;
}
inline bool approxLt(double a, double b) {
    return a - b < -kTolerance;
}
inline bool approxGt(double a, double b) {
    return a - b > kTolerance;
}
inline bool approxEq(double a, double b) {
    return std::fabs(a - b) <= kTolerance;
}

}  // namespace tarvelo
