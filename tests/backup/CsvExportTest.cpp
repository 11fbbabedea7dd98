#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "backup/CsvExport.h"
#include "support/DataFixture.h"

namespace tarvelo {
namespace {

using test::kAnna;
using test::kBo;

// A diary text with all that a CSV field must carry whole: commas, quotes, a line break, a
// Windows line break and a character beyond the basic plane.
const QString kHardText = QStringLiteral(
    "早餐吃了粥, 还有\"油条\"和豆浆,\n晚上跑步 🏃‍♀️ 5 "
    "公里\r\n\"好累\"");

TEST(CsvField, QuotesOnlyWhatNeedsItAndDoublesQuotes) {
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"米饭", "米饭"},
        {"63.5", "63.5"},
        {"豆浆, 无糖", "\"豆浆, 无糖\""},
        {"说\"好\"", "\"说\"\"好\"\"\""},
        {"两\n行", "\"两\n行\""},
        {"回车\r", "\"回车\r\""},
        {"\"", "\"\"\"\""},
    };
    for (const auto& [text, field] : cases) {
        EXPECT_EQ(csvField(QString::fromUtf8(text)).toStdString(), field) << text;
    }
}

class CsvExportTest : public test::DataFixture {
protected:
    void SetUp() override {
        test::DataFixture::SetUp();
        registerUsers({kAnna, kBo});
        storeLine(kAnna, test::kToday, QStringLiteral("1"), QStringLiteral("豆浆, 无糖"),
                  QStringLiteral("250"), QStringLiteral("80.25"));
        storeLine(kAnna, test::kToday, QStringLiteral("5"), QStringLiteral("跑步\"慢\""),
                  QStringLiteral("30"), QStringLiteral("240"));
        storeLine(kBo, test::kYesterday, QStringLiteral("3"), QStringLiteral("面条"),
                  QStringLiteral("200"), QStringLiteral("220"));
        storeLine(kAnna, QStringLiteral("2025年12月31日"), QStringLiteral("2"),
                  QStringLiteral("饺子"), QStringLiteral("10"), QStringLiteral("400"));
        storeDay(kAnna, test::kToday, kHardText, QStringLiteral("61.5"));
        storeDay(kBo, test::kYesterday, QStringLiteral("平常的一天"), QStringLiteral("75"));
        storeDay(kAnna, QStringLiteral("2025年12月31日"), QStringLiteral("跨年"), {});
    }
    void storeDay(const QString& user, const QString& day, const QString& text,
                  const QString& weight) {
        ASSERT_TRUE(db.executeStatement(
            "INSERT INTO 日记 (日期, 名字, 日记, 最新体重, 总摄入, 运动消耗, 基础热量) "
            "VALUES (?, ?, ?, ?, '1234.5', '240', '1480')",
            {day, user, text, weight.isNull() ? QVariant() : QVariant(weight)}));
    }
    std::optional<test::CsvRead> read(const QString& path) { return test::readCsvWithPython(path); }
    QString linesPath() const { return folder.path(QStringLiteral("lines.csv")); }
    QString daysPath() const { return folder.path(QStringLiteral("days.csv")); }
};

TEST_F(CsvExportTest, AnIndependentReaderGetsEveryFieldAsStored) {
    const ExportResult result = exportCsv(db, {kAnna, {}, {}}, linesPath(), daysPath());
    ASSERT_TRUE(result.problem.isEmpty()) << result.problem.toStdString();
    EXPECT_EQ(result.lines, 3);
    EXPECT_EQ(result.days, 2);

    const std::optional<test::CsvRead> lines = read(linesPath());
    if (!lines) GTEST_SKIP() << "python3 cannot be started";
    EXPECT_TRUE(lines->byteOrderMark);
    const QList<QStringList> expectedLines = {
        {"日期", "用户", "餐类", "名称", "数量", "单位", "热量"},
        {"2025-12-31", kAnna, "午餐", "饺子", "10", "克", "400"},
        {"2026-03-05", kAnna, "早餐", "豆浆, 无糖", "250", "克", "80.25"},
        {"2026-03-05", kAnna, "运动", "跑步\"慢\"", "30", "克", "240"},
    };
    EXPECT_EQ(lines->records, expectedLines);

    const std::optional<test::CsvRead> days = read(daysPath());
    ASSERT_TRUE(days);
    EXPECT_TRUE(days->byteOrderMark);
    const QList<QStringList> expectedDays = {
        {"日期", "用户", "体重", "总摄入", "运动消耗", "基础热量", "日记"},
        {"2025-12-31", kAnna, "", "1234.5", "240", "1480", "跨年"},
        {"2026-03-05", kAnna, "61.5", "1234.5", "240", "1480", kHardText},
    };
    EXPECT_EQ(days->records, expectedDays);
    // Byte for byte: the text read back is the stored text's UTF-8.
    ASSERT_EQ(days->records.size(), 3);
    EXPECT_EQ(days->records[2][6].toUtf8(),
              test::queryText(db, "SELECT 日记 FROM 日记 WHERE 名字 = ? AND 日期 = ?",
                              {kAnna, test::kToday})
                  .toUtf8());
}

TEST_F(CsvExportTest, TakesTheChosenUserAndDaysOnly) {
    struct Case {
        const char* name;
        ExportChoice choice;
        QStringList days;  // "日期|用户" of the days file, in order
        int lines;
    };
    const Case cases[] = {
        {"all users, every day",
         {QString(), QDate(), QDate()},
         {"2025-12-31|安娜", "2026-03-04|博", "2026-03-05|安娜"},
         4},
        {"one user", {kBo, QDate(), QDate()}, {"2026-03-04|博"}, 1},
        {"from a day on",
         {QString(), QDate(2026, 1, 1), QDate()},
         {"2026-03-04|博", "2026-03-05|安娜"},
         3},
        {"up to a day",
         {QString(), QDate(), QDate(2026, 3, 4)},
         {"2025-12-31|安娜", "2026-03-04|博"},
         2},
        {"one day", {QString(), QDate(2026, 3, 5), QDate(2026, 3, 5)}, {"2026-03-05|安娜"}, 2},
        {"no day", {kBo, QDate(2026, 3, 5), QDate(2026, 3, 31)}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ExportResult result = exportCsv(db, c.choice, linesPath(), daysPath());
        ASSERT_TRUE(result.problem.isEmpty()) << result.problem.toStdString();
        EXPECT_EQ(result.lines, c.lines);
        const std::optional<test::CsvRead> days = read(daysPath());
        if (!days) GTEST_SKIP() << "python3 cannot be started";
        QStringList found;
        for (qsizetype i = 1; i < days->records.size(); ++i)
            found << days->records[i][0] + u'|' + days->records[i][1];
        EXPECT_EQ(found, c.days);
        EXPECT_EQ(read(linesPath())->records.size(), c.lines + 1);
    }
}

TEST_F(CsvExportTest, AFileThatCannotBeWrittenLeavesNoneHalfMade) {
    QFile old(linesPath());
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("an older export");
    old.close();
    const ExportResult result =
        exportCsv(db, {}, linesPath(), folder.path(QStringLiteral("没有/days.csv")));
    EXPECT_TRUE(result.problem.contains(QStringLiteral("days.csv")))
        << result.problem.toStdString();
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "an older export");
    QStringList names = QDir(folder.path(".")).entryList(QDir::Files);
    names.sort();
    EXPECT_EQ(names, QStringList({"lines.csv", "mcm.db"}));
}

}  // namespace
}  // namespace tarvelo
