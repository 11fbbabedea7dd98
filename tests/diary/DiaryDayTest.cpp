// The checks and texts of one diary day that need no database.

#include <gtest/gtest.h>

#include "diary/DiaryDay.h"

namespace tarvelo {
namespace {

// Checks the weight and clipboard functions on plain values. Each typed weight goes through
// weightProblem, and an accepted one also through weightText, which gives the form to store. A
// blank entry, one that is no plain positive number and one out of range each have their own
// message.
TEST(DiaryDayTest, OnlyAPlainNumberAPersonCanWeighIsAWeight) {
    const QString askForWeight = QStringLiteral("请输入体重");
    const QString notAWeight = QStringLiteral("体重必须是大于0的数字");
    // Both limits count as valid: 20 and 300 pass, 19.99 and 300.01 don't. ".5" is a number and so
    // gets this message, while "." gets the one above.
    const QString outOfRange = QStringLiteral("体重须在20～300公斤之间");
    struct Case {
        const char* typed;
        QString problem;  // empty: accepted
        // Compared for accepted entries only; refused ones leave it empty.
        const char* stored;
    } cases[] = {
        {"60", {}, "60"},          {"60.5", {}, "60.5"},       {" 58.25\t", {}, "58.25"},
        {"060.50", {}, "60.5"},    {"60.", {}, "60"},          {"20", {}, "20"},
        {"300", {}, "300"},        {"300.0", {}, "300"},       {".5", outOfRange, ""},
        {"19.99", outOfRange, ""}, {"300.01", outOfRange, ""}, {"700", outOfRange, ""},
        {"", askForWeight, ""},    {"   ", askForWeight, ""},  {"0", notAWeight, ""},
        {"0.0", notAWeight, ""},   {"-60", notAWeight, ""},    {"+60", notAWeight, ""},
        {"abc", notAWeight, ""},   {"60kg", notAWeight, ""},   {"60 5", notAWeight, ""},
        {"6e1", notAWeight, ""},   {"60,5", notAWeight, ""},   {".", notAWeight, ""},
        {"６０", {}, "60"},        // full-width digits read as the ASCII ones
        {"６０。５", {}, "60.5"},  // and the ideographic full stop as the decimal point
        {"inf", notAWeight, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const std::optional<QString> problem = weightProblem(QString::fromUtf8(c.typed));
        if (c.problem.isEmpty()) {
            EXPECT_EQ(problem, std::nullopt);
            EXPECT_EQ(weightText(QString::fromUtf8(c.typed)), QString::fromUtf8(c.stored));
        } else {
            EXPECT_EQ(problem, c.problem);
        }
    }
}

TEST(DiaryDayTest, ClipboardTextIsTheDayKeyALineBreakAndTheText) {
    // Month and day carry no leading zeros. The break after the key is \r\n, but the text's own \n
    // stays as it is.
    EXPECT_EQ(diaryClipboardText(QDate(2026, 3, 5), QStringLiteral("早上跑步\n晚上散步")),
              QStringLiteral("2026年3月5日\r\n早上跑步\n晚上散步"));
    // Without a text, the key and its line break remain.
    EXPECT_EQ(diaryClipboardText(QDate(2024, 12, 15), QString()),
              QStringLiteral("2024年12月15日\r\n"));
}

}  // namespace
}  // namespace tarvelo
