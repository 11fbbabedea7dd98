#pragma once

#include <QByteArray>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tarvelo::fuzz {

// Takes typed values off the fuzzer's bytes from the front; past the end every value is zero
// and every text empty, so any input decodes.
class FuzzInput {
public:
    FuzzInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    template <typename T>
    T take() {
        T value{};
        const std::size_t n = std::min(sizeof(T), size_ - at_);
        std::memcpy(&value, data_ + at_, n);
        at_ += n;
        return value;
    }
    // A text of up to 255 bytes, its length in the first byte; invalid UTF-8 decodes as
    // replacement characters, as a file's bytes would.
    QString text() {
        const std::size_t n = std::min<std::size_t>(take<std::uint8_t>(), size_ - at_);
        return QString::fromUtf8(bytes(n));
    }
    QByteArray rest() { return bytes(size_ - at_); }
    bool empty() const { return at_ >= size_; }

private:
    QByteArray bytes(std::size_t n) {
        QByteArray taken(reinterpret_cast<const char*>(data_ + at_), static_cast<qsizetype>(n));
        at_ += n;
        return taken;
    }

    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// Whether a number shown by numberToText is the value within its ten significant digits (no
// digit below 1e-10 for the smallest values), give or take the binary noise of the comparison.
inline bool withinShownDigits(double shown, double value) {
    const double allowed = std::max(std::fabs(value) * 5e-10, 5e-11) * (1 + 1e-6);
    return std::fabs(shown - value) <= allowed;
}

// A property that does not hold is a finding: say which and stop, so the fuzzer keeps the input.
inline void require(bool holds, const char* property, const QString& detail = {}) {
    if (holds) return;
    std::fprintf(stderr, "property broken: %s\n  %s\n", property, qUtf8Printable(detail));
    std::abort();
}

}  // namespace tarvelo::fuzz
