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

// Whether the whole text is one finite number written the plain way: digits with an optional
// sign, fraction and exponent, blanks around it allowed. Such a text reads back through
// textToNumber as the number it shows; "12kg", "nan" or an empty text do not qualify.
bool isPlainNumber(QStringView text);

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
