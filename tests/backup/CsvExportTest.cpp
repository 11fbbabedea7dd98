#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "backup/CsvExport.h"
#include "support/DataFixture.h"
#include "support/DiskFaults.h"

namespace tarvelo {
namespace {

using test::kAnna;
using test::kBo;

// A diary text with all that a CSV field must carry whole: commas, quotes, a line break, a
// Windows line break and a character beyond the basic plane.
const QString kHardText = QStringLiteral(
    "早餐吃了粥, 还有\"油条\"和豆浆,\n晚上跑步 🏃‍♀️ 5 "
    "公里\r\n\"好累\"");

// A comma, a quote, a line feed or a carriage return each bring on the quotes, also when it stands
// alone. A single quote character becomes four: two that enclose the field and the doubled one
// between them.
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

TEST(CsvField, ACellASpreadsheetWouldRunIsMarkedAsTextAndANumberStaysANumber) {
    const std::pair<const char*, const char*> cases[] = {
        {"=1+2", "'=1+2"},   {"+1+2", "'+1+2"},    {"-1+2", "'-1+2"},  {"@SUM(A1)", "'@SUM(A1)"},
        {"\tcmd", "'\tcmd"}, {"\rcmd", "'\rcmd"},  {"-12.5", "-12.5"}, {"+3", "+3"},
        {"-1e3", "-1e3"},    {"米饭=1", "米饭=1"}, {"'=1", "'=1"},     {"", ""},
    };
    for (const auto& [text, safe] : cases) {
        EXPECT_EQ(spreadsheetSafe(QString::fromUtf8(text)).toStdString(), safe) << text;
    }
}

class CsvExportTest : public test::DataFixture {
protected:
    // Stores four lines and three days, three lines and two days of them for the first user. The
    // December entries go in last, so an export in order of insertion would not match the expected
    // order by date.
    void SetUp() override {
        test::DataFixture::SetUp();
        registerUsers({kAnna, kBo});
        storeLine(kAnna, test::kToday, QStringLiteral("1"), QStringLiteral("豆浆, 无糖"),
                  QStringLiteral("250"), QStringLiteral("80.25"));
        // Has a quote in its name while the line before has a comma, so both reasons for quoting
        // occur in real rows of the lines file.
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
    // The totals are the same for each day, which fixes the balance at 1234.5 - 240 - 1480 =
    // -485.5. A null weight is stored as NULL, not as an empty text.
    void storeDay(const QString& user, const QString& day, const QString& text,
                  const QString& weight) {
        ASSERT_TRUE(db.executeStatement(
            "INSERT INTO 日记 (日期, 名字, 日记, 最新体重, 总摄入, 运动消耗, 基础热量) "
            "VALUES (?, ?, ?, ?, '1234.5', '240', '1480')",
            {day, user, text, weight.isNull() ? QVariant() : QVariant(weight)}));
    }
    // Holds no value when the reader could not be started; the tests turn that into a skip.
    std::optional<test::CsvRead> read(const QString& path) { return test::readCsvWithPython(path); }
    QString linesPath() const { return folder.path(QStringLiteral("lines.csv")); }
    QString daysPath() const { return folder.path(QStringLiteral("days.csv")); }
};

TEST_F(CsvExportTest, AnIndependentReaderGetsEveryFieldAsStored) {
    // The choice is a user and the first and last day; null dates leave the range open at both
    // ends.
    const ExportResult result = exportCsv(db, {kAnna, {}, {}}, linesPath(), daysPath());
    ASSERT_TRUE(result.problem.isEmpty()) << result.problem.toStdString();
    // The counts are of data rows and do not include the header line that each file starts with.
    EXPECT_EQ(result.lines, 3);
    EXPECT_EQ(result.days, 2);

    const std::optional<test::CsvRead> lines = read(linesPath());
    if (!lines) GTEST_SKIP() << "python3 cannot be started";
    EXPECT_TRUE(lines->byteOrderMark);
    // Stored values are turned into readable ones: the day key becomes an ISO date and the meal
    // code a class name, such as 1 into 早餐.
    const QList<QStringList> expectedLines = {
        {"日期", "用户", "餐类", "名称", "数量", "单位", "热量"},
        {"2025-12-31", kAnna, "午餐", "饺子", "10", "克", "400"},
        {"2026-03-05", kAnna, "早餐", "豆浆, 无糖", "250", "克", "80.25"},
        {"2026-03-05", kAnna, "运动", "跑步\"慢\"", "30", "分钟", "240"},
    };
    EXPECT_EQ(lines->records, expectedLines);

    const std::optional<test::CsvRead> days = read(daysPath());
    // A plain assertion is enough here, since the lines file has just shown that the reader runs.
    ASSERT_TRUE(days);
    EXPECT_TRUE(days->byteOrderMark);
    // Neither food is in the catalogue: no figure is known, and the note says for how many.
    const QString noneKnown =
        QStringLiteral("蛋白质1项未测；脂肪1项未测；碳水化合物1项未测；膳食纤维1项未测；钠1项未测");
    // The NULL weight comes out as an empty field. Each day has one food, so the note says one
    // item per nutrient; the run on 5 March is exercise and is not counted as unmeasured.
    const QList<QStringList> expectedDays = {
        {"日期", "用户", "体重", "总摄入", "运动消耗", "基础热量", "日记", "热量平衡", "蛋白质(克)",
         "脂肪(克)", "碳水化合物(克)", "膳食纤维(克)", "钠(毫克)", "营养素未测"},
        {"2025-12-31", kAnna, "", "1234.5", "240", "1480", "跨年", "-485.5", "", "", "", "", "",
         noneKnown},
        {"2026-03-05", kAnna, "61.5", "1234.5", "240", "1480", kHardText, "-485.5", "", "", "", "",
         "", noneKnown},
    };
    EXPECT_EQ(days->records, expectedDays);
    // Byte for byte: the text read back is the stored text's UTF-8.
    ASSERT_EQ(days->records.size(), 3);
    // Record 2 is 5 March, after the header and the December day, and field 6 is the diary text.
    // Comparing UTF-8 bytes also catches a changed line break or a broken emoji.
    EXPECT_EQ(days->records[2][6].toUtf8(),
              test::queryText(db, "SELECT 日记 FROM 日记 WHERE 名字 = ? AND 日期 = ?",
                              {kAnna, test::kToday})
                  .toUtf8());
}

// A food anybody can name and a diary text, as a spreadsheet would run them, come out as the
// text they are; the figures beside them, negative ones too, stay numbers.
TEST_F(CsvExportTest, FormulasInTheFileReachTheSpreadsheetAsText) {
    const QString link = QStringLiteral("=HYPERLINK(\"http://example.org\",\"点我\")");
    storeLine(kBo, test::kToday, QStringLiteral("1"), link, QStringLiteral("100"),
              QStringLiteral("-12.5"));
    storeDay(kBo, test::kToday, QStringLiteral("@SUM(1+1)\n第二行"), QStringLiteral("-3"));
    ASSERT_TRUE(exportCsv(db, {kBo, QDate(2026, 3, 5), QDate(2026, 3, 5)}, linesPath(), daysPath())
                    .problem.isEmpty());
    const std::optional<test::CsvRead> lines = read(linesPath());
    if (!lines) GTEST_SKIP() << "python3 cannot be started";
    ASSERT_EQ(lines->records.size(), 2);
    EXPECT_EQ(lines->records[1],
              QStringList({"2026-03-05", kBo, "早餐", u'\'' + link, "100", "克", "-12.5"}));
    const std::optional<test::CsvRead> days = read(daysPath());
    ASSERT_TRUE(days);
    ASSERT_EQ(days->records.size(), 2);
    EXPECT_EQ(days->records[1].mid(0, 8),
              QStringList({"2026-03-05", kBo, "-3", "1234.5", "240", "1480",
                           QStringLiteral("'@SUM(1+1)\n第二行"), "-485.5"}));
}

TEST_F(CsvExportTest, TakesTheChosenUserAndDaysOnly) {
    struct Case {
        const char* name;
        ExportChoice choice;
        QStringList days;  // "日期|用户" of the days file, in order
        int lines;
    };
    // Both ends of a range are inclusive: the export up to 4 March contains that day, and the same
    // date at both ends gives one day. The last case selects nothing and still succeeds.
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
        // Each case writes over the files of the one before, so rows left from a longer export
        // would show up in the comparison.
        const ExportResult result = exportCsv(db, c.choice, linesPath(), daysPath());
        ASSERT_TRUE(result.problem.isEmpty()) << result.problem.toStdString();
        EXPECT_EQ(result.lines, c.lines);
        const std::optional<test::CsvRead> days = read(daysPath());
        if (!days) GTEST_SKIP() << "python3 cannot be started";
        QStringList found;
        for (qsizetype i = 1; i < days->records.size(); ++i)
            found << days->records[i][0] + u'|' + days->records[i][1];
        EXPECT_EQ(found, c.days);
        // One record more than the lines is the header, which is there even when no line was
        // chosen.
        EXPECT_EQ(read(linesPath())->records.size(), c.lines + 1);
    }
}

TEST_F(CsvExportTest, TheUnitIsMinutesForExerciseAndGramsForFood) {
    // Every line is stored with 克 in its unit column, as the ledger's save writes it.
    struct Case {
        const char* code;
        const char* name;
        const char* mealClass;
        const char* unit;
    };
    // An unknown code stands in the class column as it is stored, here 9, and does not stop the
    // export.
    const Case cases[] = {
        {"1", "鸡蛋", "早餐", "克"},
        {"2", "米饭", "午餐", "克"},
        {"3", "面条", "晚餐", "克"},
        {"4", "饼干", "点心", "克"},
        {"5", "散步(休闲)", "运动", "分钟"},
        {"9", "不明的一行", "9", "克"},  // no class of ours: its stored unit as it is
    };
    const QString day = QStringLiteral("2026年2月1日");
    for (const Case& c : cases) {
        storeLine(kBo, day, QString::fromUtf8(c.code), QString::fromUtf8(c.name),
                  QStringLiteral("45"), QStringLiteral("100"));
    }
    const ExportResult result =
        exportCsv(db, {kBo, QDate(2026, 2, 1), QDate(2026, 2, 1)}, linesPath(), daysPath());
    ASSERT_TRUE(result.problem.isEmpty()) << result.problem.toStdString();
    const std::optional<test::CsvRead> lines = read(linesPath());
    if (!lines) GTEST_SKIP() << "python3 cannot be started";
    // Has to be an assertion, because the loop below indexes the records by the number of cases.
    ASSERT_EQ(lines->records.size(), static_cast<qsizetype>(std::size(cases)) + 1);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        // Record 0 is the header, so case i is found at i + 1.
        EXPECT_EQ(lines->records[i + 1],
                  QStringList({"2026-02-01", kBo, QString::fromUtf8(cases[i].mealClass),
                               QString::fromUtf8(cases[i].name), "45",
                               QString::fromUtf8(cases[i].unit), "100"}));
    }
}

// The figures of the shipped foods, per 100 g (resources/catalogue/nutrients.tsv), protein,
// fat, carbohydrate, fibre and sodium: 鸡蛋 12.7, 8.9, 1.6, 0, 138 (135.4 kcal);
// 豆浆(无糖) 3.6, 1.9, 0.7, 1.3, 2.2 (32.4 kcal); 昭和草 2.2, 0.7, 3.8, never analysed, 9
// (26.4 kcal). 散步(休闲) is an exercise, 105 kcal for 30 minutes.
TEST_F(CsvExportTest, EachDayHasItsBalanceAndTheNutrientsOfItsFoodLines) {
    const QString zhou = QStringLiteral("小周");
    registerUsers({zhou});
    const auto day = [](int d) { return QStringLiteral("2026年2月%1日").arg(d); };
    const auto line = [&](const QString& user, int d, const char* code, const char* name,
                          const char* grams) {
        storeLine(user, day(d), QString::fromUtf8(code), QString::fromUtf8(name),
                  QString::fromUtf8(grams), QStringLiteral("1"));
    };
    const auto totals = [&](const QString& user, int d, const QVariant& intake,
                            const QVariant& exercise, const QVariant& basal) {
        ASSERT_TRUE(
            db.executeStatement("INSERT INTO 日记 (日期, 名字, 日记, 总摄入, 运动消耗, 基础热量) "
                                "VALUES (?, ?, '', ?, ?, ?)",
                                {day(d), user, intake, exercise, basal}));
    };
    // Egg, soy milk and a walk.
    line(zhou, 1, "1", "鸡蛋", "100");
    line(zhou, 1, "2", "豆浆(无糖)", "250");
    line(zhou, 1, "5", "散步(休闲)", "45");
    totals(zhou, 1, "216.4", "157.5", "1500");
    // Another user the same day: his egg is not hers.
    line(kBo, 1, "3", "鸡蛋", "200");
    totals(kBo, 1, "270.8", "0", "1600");
    // Half an egg, and a vegetable whose fibre nobody measured.
    line(zhou, 2, "1", "鸡蛋", "50");
    line(zhou, 2, "4", "昭和草", "200");
    totals(zhou, 2, "120.5", "0", "1500");
    // Only that vegetable knows a fibre figure nobody does, and a food not in the catalogue.
    line(zhou, 3, "2", "昭和草", "100");
    line(zhou, 3, "3", "外卖盒饭", "300");
    totals(zhou, 3, "426.4", "0", "1500");
    // A walk and nothing eaten.
    line(zhou, 4, "5", "散步(休闲)", "30");
    totals(zhou, 4, "0", "105", "1500");
    // A diary text only: no lines, no balance.
    totals(zhou, 5, QVariant(), QVariant(), QVariant());
    // A stored line of no class of ours is no line of the day's ledger.
    line(zhou, 6, "9", "鸡蛋", "100");
    line(zhou, 6, "1", "豆浆(无糖)", "100");
    totals(zhou, 6, "32.4", "", "1500");

    std::vector<std::pair<qint64, qint64>> progress;
    const ExportResult result =
        exportCsv(db, {QString(), QDate(2026, 2, 1), QDate(2026, 2, 28)}, linesPath(), daysPath(),
                  [&](qint64 done, qint64 total) { progress.emplace_back(done, total); });
    ASSERT_TRUE(result.problem.isEmpty()) << result.problem.toStdString();
    EXPECT_EQ(result.lines, 11);
    EXPECT_EQ(result.days, 7);
    ASSERT_FALSE(progress.empty());
    // From the start, while the foods' figures are looked up, before the first row.
    EXPECT_EQ(progress.front(), std::make_pair(qint64(0), qint64(18)));
    EXPECT_EQ(progress.back(), std::make_pair(qint64(18), qint64(18)));

    const std::optional<test::CsvRead> days = read(daysPath());
    if (!days) GTEST_SKIP() << "python3 cannot be started";
    // 日期|用户|热量平衡|蛋白质|脂肪|碳水化合物|膳食纤维|钠|营养素未测, worked out by hand.
    const QStringList expected = {
        // 216.4 - 157.5 - 1500; protein 12.7 + 3.6 × 2.5, fat 8.9 + 1.9 × 2.5, …
        "2026-02-01|博|-1329.2|25.4|17.8|3.2|0|276|",
        "2026-02-01|小周|-1441.1|21.7|13.65|3.35|3.25|143.5|",
        // 12.7 / 2 + 2.2 × 2, …; the egg's fibre (0) is known, the vegetable's is not.
        "2026-02-02|小周|-1379.5|10.75|5.85|8.4|0|87|膳食纤维1项未测",
        "2026-02-03|小周|-1073.6|2.2|0.7|3.8||9|"
        "蛋白质1项未测；脂肪1项未测；碳水化合物1项未测；膳食纤维2项未测；钠1项未测",
        "2026-02-04|小周|-1605||||||",
        "2026-02-05|小周|||||||",
        "2026-02-06|小周|-1467.6|3.6|1.9|0.7|1.3|2.2|",
    };
    QStringList found;
    for (qsizetype i = 1; i < days->records.size(); ++i) {
        const QStringList& r = days->records[i];
        ASSERT_EQ(r.size(), 14) << r.join(u'|').toStdString();
        found << (QStringList{r[0], r[1]} + r.mid(7)).join(u'|');
    }
    EXPECT_EQ(found, expected);
}

// A small export fits in what is buffered before the files are closed: a full disk shows
// only there, or when the files are synced.
TEST_F(CsvExportTest, OnAFullDiskNoFileIsLeftAndTheReasonIsSaid) {
    const QString into = folder.path(QStringLiteral("导出"));
    ASSERT_TRUE(QDir().mkdir(into));
    for (const qint64 free : {qint64(0), qint64(100), qint64(600)}) {
        SCOPED_TRACE(free);
        test::FullDisk disk(into, free);
        const ExportResult result = exportCsv(db, {kAnna, {}, {}}, into + QStringLiteral("/a.csv"),
                                              into + QStringLiteral("/b.csv"));
        EXPECT_TRUE(result.problem.contains(QStringLiteral("磁盘空间不足")))
            << result.problem.toStdString();
        EXPECT_EQ(QDir(into).entryList(QDir::Files | QDir::Hidden), QStringList());
    }
}

TEST_F(CsvExportTest, AFileThatCannotBeWrittenLeavesNoneHalfMade) {
    QFile old(linesPath());
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("an older export");
    // Closed so that the old content is on disk before the export runs and can be read anew
    // afterwards.
    old.close();
    // The lines file could be written and only the days file cannot, as its folder does not exist.
    // The older lines file must survive all the same, so neither may be replaced before both are
    // ready.
    const ExportResult result =
        exportCsv(db, {}, linesPath(), folder.path(QStringLiteral("没有/days.csv")));
    EXPECT_TRUE(result.problem.contains(QStringLiteral("days.csv")))
        << result.problem.toStdString();
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "an older export");
    QStringList names = QDir(folder.path(".")).entryList(QDir::Files);
    names.sort();
    // No temporary file of the lines export may remain either.
    EXPECT_EQ(names, QStringList({"lines.csv", "mcm.db"}));
}

}  // namespace
}  // namespace tarvelo
