// Saves that cannot be stored say why, and a save never lands over what another copy of the
// program stored since, nor into a file that does not know the user.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

#include "data/Database.h"
#include "data/DiaryRow.h"
#include "data/WriteFailure.h"
#include "day/DayLedgerData.h"
#include "diary/DiaryData.h"
#include "profile/ProfileData.h"
#include "support/DataFixture.h"
#include "support/DiskFaults.h"

namespace tarvelo::test {
namespace {

QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ------------------------------------------------------------------ why a save failed

// What happens to the file (or around it) while the program has it open.
struct Mishap {
    const char* name;
    std::function<void(DatabaseConnection& db, const QString& path)> happen;
    const char* reason;           // what writeProblem says
    bool smallWritesFail = true;  // false where only a save that needs new pages fails
};

void PrintTo(const Mishap& mishap, std::ostream* os) {
    *os << mishap.name;
}

// A database of ours elsewhere, with nobody registered in it.
QString otherDatabase(const QString& folder) {
    const QString path = QDir(folder).filePath(QStringLiteral("other.db"));
    DatabaseConnection other;
    EXPECT_TRUE(other.openDatabase(path));
    return path;
}

// A fault of the disk or the system that lasts until the test ends.
std::optional<FullDisk> fullDisk;
std::optional<rlimit> sizeLimitBefore;

void endLastingFaults() {
    fullDisk.reset();
    if (sizeLimitBefore) setrlimit(RLIMIT_FSIZE, &*sizeLimitBefore);
    sizeLimitBefore.reset();
}

const Mishap kMishaps[] = {
    {"DiskFullAsTheSystemTellsIt",
     [](DatabaseConnection&, const QString& path) {
         // Not a byte left where the file and its journal are: every write that needs one
         // fails with ENOSPC.
         fullDisk.emplace(QFileInfo(path).absolutePath(), 0);
     },
     "磁盘空间不足"},
    {"FileSizeLimit",
     [](DatabaseConnection&, const QString& path) {
         // As ulimit -f sets it: the file may not grow past its size; the program's own way
         // with the signal that would end it.
         failWritesPastTheSizeLimit();
         rlimit limit{};
         ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
         sizeLimitBefore = limit;
         limit.rlim_cur = static_cast<rlim_t>(QFileInfo(path).size());
         ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
     },
     "文件大小超出了系统对本程序的限制", false},
    {"DiskFull",
     [](DatabaseConnection& db, const QString&) {
         // The file may not grow by a single page, as on a full disk.
         ASSERT_TRUE(db.executeStatement("PRAGMA max_page_count = 1"));
     },
     "磁盘空间不足", false},
    {"FileRemoved", [](DatabaseConnection&, const QString& path) { QFile::remove(path); },
     "数据库文件已被删除或移走"},
    {"FileMovedAway",
     [](DatabaseConnection&, const QString& path) {
         ASSERT_TRUE(QFile::rename(path, path + QStringLiteral(".moved")));
     },
     "数据库文件已被删除或移走"},
    {"AnotherFileMovedInItsPlace",
     [](DatabaseConnection&, const QString& path) {
         const QString other = otherDatabase(QFileInfo(path).absolutePath());
         ASSERT_EQ(
             ::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()),
             0);
     },
     "原处换成了另一个文件"},
    {"RestoredElsewhereWithTheFileKeptAside",
     [](DatabaseConnection&, const QString& path) {
         // As another copy's restore does it: the file in use keeps a second name, and the
         // restored file is renamed in. Writes to the old file would be lost behind that name.
         const QString other = otherDatabase(QFileInfo(path).absolutePath());
         const QByteArray here = QFile::encodeName(path);
         ASSERT_EQ(::link(here.constData(), (here + ".before-restore").constData()), 0);
         ASSERT_EQ(::rename(QFile::encodeName(other).constData(), here.constData()), 0);
     },
     "原处换成了另一个文件"},
    {"AnotherFileCopiedOverIt",
     [](DatabaseConnection&, const QString& path) {
         // Copied over the same file: the program reads the other file's pages from now on.
         const QByteArray other = bytesOf(otherDatabase(QFileInfo(path).absolutePath()));
         QFile file(path);
         ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
         file.write(other);
     },
     "这个数据库文件里没有用户“安娜”"},
};

class SaveProblem : public DataFixture, public testing::WithParamInterface<Mishap> {
protected:
    void TearDown() override {
        endLastingFaults();
        DataFixture::TearDown();
    }
};

TEST_P(SaveProblem, EverySaveOfTheDaySaysWhyAndWritesNothing) {
    registerUsers({kAnna});
    const QString path = folder.path("mcm.db");
    GetParam().happen(db, path);
    const QString reason = QString::fromUtf8(GetParam().reason);

    // Long enough to need pages of their own.
    const QString name = QString(3000, u'奶');
    const DayLedger lines({{"早餐", name, "250", "135"}, {"午餐", name, "150", "174"}});
    std::vector<std::function<bool()>> saves = {
        [&] { return saveDayLedger(db, kAnna, kToday, lines, 1500); },
        [&] { return storeDiaryText(db, kAnna, kToday, QString(5000, u'晴')); },
    };
    if (GetParam().smallWritesFail)
        saves.push_back([&] { return storeDayWeight(db, kAnna, kToday, QStringLiteral("60")); });
    for (const auto& save : saves) {
        EXPECT_FALSE(save());
        EXPECT_TRUE(db.writeProblem().contains(reason)) << db.writeProblem().toStdString();
    }
    // Whatever file now bears the name, or the name kept aside, holds nothing of the saves.
    for (const QString& file : {path, path + QStringLiteral(".before-restore")}) {
        if (!QFileInfo::exists(file)) continue;
        DatabaseConnection reader;
        ASSERT_TRUE(reader.openDatabase(file));
        EXPECT_EQ(queryText(reader, "SELECT count(*) FROM 日记"), "0") << file.toStdString();
        EXPECT_EQ(queryText(reader, "SELECT count(*) FROM 当前盈亏"), "0") << file.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(WhileOpen, SaveProblem, testing::ValuesIn(kMishaps),
                         [](const testing::TestParamInfo<Mishap>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(DataFixture, AProfileOfAUserTheFileDoesNotKnowIsNotWritten) {
    // Another file put in place of the one the user logged in to: the update and the figures
    // would otherwise say they were stored and store nothing.
    UserProfile profile;
    profile.name = kAnna;
    profile.height = QStringLiteral("165");
    EXPECT_FALSE(updateUser(db, kAnna, profile));
    EXPECT_TRUE(db.writeProblem().contains(QStringLiteral("没有用户“安娜”")));
    EXPECT_FALSE(storeBodyFigures(db, kAnna, {QStringLiteral("1300"), QStringLiteral("1800")}));
    EXPECT_TRUE(db.writeProblem().contains(QStringLiteral("没有用户“安娜”")));
    registerUsers({kAnna});
    EXPECT_TRUE(updateUser(db, kAnna, profile));
    EXPECT_TRUE(db.writeProblem().isEmpty()) << "a save that worked leaves no reason behind";
}

// ------------------------------------------------------------------ two copies on one day

class OtherCopy : public DataFixture {
protected:
    void SetUp() override {
        DataFixture::SetUp();
        registerUsers({kAnna, kBo});
        ASSERT_TRUE(other.openDatabase(folder.path("mcm.db")));
    }
    DatabaseConnection other;  // the second copy's connection to the same file
};

TEST_F(OtherCopy, ALedgerSaveOverTheOthersSaveOfTheDayIsRefusedUntilTakenAnew) {
    ASSERT_TRUE(
        saveDayLedger(db, kAnna, kToday, DayLedger({{"早餐", "牛奶", "250", "135"}}), 1500));
    DayStamp mine = ledgerDayStamp(db, kAnna, kToday);
    DayStamp theirs = ledgerDayStamp(other, kAnna, kToday);
    const DayStamp yesterday = ledgerDayStamp(db, kAnna, kYesterday);

    const DayLedger theirLines({{"早餐", "牛奶", "250", "135"}, {"午餐", "米饭", "150", "174"}});
    ASSERT_EQ(saveDayLedgerOver(other, kAnna, kToday, theirLines, 1500, theirs),
              SaveOutcome::Saved);
    const QStringList stored = diaryRows(kAnna, kToday);

    const DayLedger myLines({{"晚餐", "面条", "200", "280"}});
    EXPECT_EQ(saveDayLedgerOver(db, kAnna, kToday, myLines, 1500, mine),
              SaveOutcome::ChangedElsewhere);
    EXPECT_EQ(loadDayLedger(db, kAnna, kToday), theirLines) << "nothing of mine";
    EXPECT_EQ(diaryRows(kAnna, kToday), stored);

    // Another day, another user: no conflict with what the other copy saved.
    DayStamp bo = ledgerDayStamp(db, kBo, kToday);
    EXPECT_EQ(saveDayLedgerOver(db, kBo, kToday, myLines, 1500, bo), SaveOutcome::Saved);
    DayStamp before = yesterday;
    EXPECT_EQ(saveDayLedgerOver(db, kAnna, kYesterday, myLines, 1500, before), SaveOutcome::Saved);

    // Over the day as it is stored now, the save goes through, and the stamp follows it.
    mine = ledgerDayStamp(db, kAnna, kToday);
    EXPECT_EQ(saveDayLedgerOver(db, kAnna, kToday, myLines, 1500, mine), SaveOutcome::Saved);
    EXPECT_EQ(loadDayLedger(db, kAnna, kToday), myLines);
    EXPECT_EQ(saveDayLedgerOver(db, kAnna, kToday, myLines, 1400, mine), SaveOutcome::Saved)
        << "a second save of this copy is no conflict";
    // The other copy's stamp is out of date now.
    EXPECT_EQ(saveDayLedgerOver(other, kAnna, kToday, theirLines, 1500, theirs),
              SaveOutcome::ChangedElsewhere);
}

TEST_F(OtherCopy, TheStampSeesEveryPartOfTheDayASaveReplaces) {
    ASSERT_TRUE(
        saveDayLedger(db, kAnna, kToday, DayLedger({{"早餐", "牛奶", "250", "135"}}), 1500));
    const DayStamp stamp = ledgerDayStamp(db, kAnna, kToday);
    const char* changes[] = {
        "UPDATE 当前盈亏 SET 数量 = '251'",
        "UPDATE 当前盈亏 SET 盈亏类 = '2'",
        "INSERT INTO 当前盈亏 (盈亏类, 名称, 数量, 总热, 日期, 名字) "
        "VALUES ('1', '牛奶', '250', '135', '2026年3月5日', '安娜')",
        "UPDATE 日记 SET 基础热量 = '1501'",
        "UPDATE 日记 SET 总摄入 = NULL",
    };
    for (const char* change : changes) {
        ASSERT_TRUE(other.executeStatement(change));
        EXPECT_NE(ledgerDayStamp(db, kAnna, kToday), stamp) << change;
        // Back to the day as it was, for the next change.
        ASSERT_TRUE(
            saveDayLedger(other, kAnna, kToday, DayLedger({{"早餐", "牛奶", "250", "135"}}), 1500));
        ASSERT_EQ(ledgerDayStamp(db, kAnna, kToday), stamp);
    }
    // The diary's text and weight are not the ledger's: changing them is no conflict.
    ASSERT_TRUE(storeDiaryText(other, kAnna, kToday, QStringLiteral("晴")));
    ASSERT_TRUE(storeDayWeight(other, kAnna, kToday, QStringLiteral("60")));
    EXPECT_EQ(ledgerDayStamp(db, kAnna, kToday), stamp);
}

TEST_F(OtherCopy, ADiaryTextOverTheOthersTextIsRefusedUntilTakenAnew) {
    QString mine;  // the day had no row when this copy read it
    QString theirs;
    ASSERT_EQ(storeDiaryTextOver(other, kAnna, kToday, QStringLiteral("他们的"), theirs),
              SaveOutcome::Saved);
    EXPECT_EQ(theirs, QStringLiteral("他们的"));

    EXPECT_EQ(storeDiaryTextOver(db, kAnna, kToday, QStringLiteral("我的"), mine),
              SaveOutcome::ChangedElsewhere);
    EXPECT_EQ(loadDiaryDay(db, kAnna, kToday)->text, QStringLiteral("他们的"));
    EXPECT_TRUE(mine.isEmpty());

    // The ledger's totals and the weight in the same row are no conflict for the text.
    ASSERT_TRUE(
        saveDayLedger(other, kAnna, kToday, DayLedger({{"早餐", "牛奶", "250", "135"}}), 1500));
    mine = QStringLiteral("他们的");
    EXPECT_EQ(storeDiaryTextOver(db, kAnna, kToday, QStringLiteral("我的"), mine),
              SaveOutcome::Saved);
    EXPECT_EQ(mine, QStringLiteral("我的"));
    EXPECT_EQ(diaryRows(kAnna, kToday), (QStringList{"2026年3月5日|安娜|我的|∅|135|0|1500"}));
}

}  // namespace
}  // namespace tarvelo::test
