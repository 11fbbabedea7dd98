// Text to number and number to text: any text reads as a finite number, a plain number reads
// as the number it shows, and a number written reads back to itself within its ten digits; a
// figure shown with one decimal is a plain number within half a tenth of the value.

#include <cmath>
#include <limits>

#include "FuzzInput.h"
#include "data/Numbers.h"

using namespace tarvelo;

namespace {

void readText(const QString& text) {
    const double value = textToNumber(text);
    fuzz::require(std::isfinite(value), "textToNumber gives a finite number", text);
    if (isPlainNumber(text)) {
        bool ok = false;
        const double shown = text.trimmed().toDouble(&ok);
        fuzz::require(ok && value == shown, "a plain number reads as the number it shows",
                      text + QStringLiteral(" -> ") + QString::number(value, 'g', 17));
    }
}

void writeNumber(double value, const QString& unit) {
    if (!std::isfinite(value)) return;
    const QString text = numberToText(value);
    const QString detail = QString::number(value, 'g', 17) + QStringLiteral(" -> ") + text;
    fuzz::require(isPlainNumber(text), "a number is written as a plain number", detail);
    const double back = textToNumber(text);
    fuzz::require(fuzz::withinShownDigits(back, value), "a number written reads back to itself",
                  detail + QStringLiteral(" -> ") + QString::number(back, 'g', 17));
    fuzz::require(numberToText(back) == text, "a number read back is written the same way",
                  detail + QStringLiteral(" -> ") + numberToText(back));
    // A leading number is read as far as it goes: "60kg" is 60.
    if (!unit.isEmpty() && !QStringLiteral("0123456789.eE+-").contains(unit.front())) {
        fuzz::require(textToNumber(text + unit) == back, "a number before a unit reads alone",
                      text + unit);
    }
}

void showFigure(double value) {
    if (!std::isfinite(value)) return;
    const QString text = figureText(value);
    const QString detail = QString::number(value, 'g', 17) + QStringLiteral(" -> ") + text;
    fuzz::require(isPlainNumber(text), "a figure is shown as a plain number", detail);
    const double shown = textToNumber(text);
    fuzz::require(fuzz::withinShownDigits(shown, value) ||
                      std::fabs(shown - value) <=
                          0.05 + std::max(std::fabs(value) * 5e-10, 5e-11) * (1 + 1e-6),
                  "a figure shows its value to a tenth", detail);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput input(data, size);
    const double value = input.take<double>();
    writeNumber(value, input.text());
    showFigure(value);
    // The same bytes as a typed text, and as a file's text in a single-byte encoding.
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    readText(QString::fromUtf8(bytes));
    readText(QString::fromLatin1(bytes));
    return 0;
}
