// A file that turns out damaged while the program uses it: the user is told once, and from
// then on nothing is written to it, half a change least of all.

#include <gtest/gtest.h>

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QtEndian>

#include "app/MainWindowForm.h"
#include "catalogue/CatalogueBrowser.h"
#include "catalogue/ItemSlots.h"
#include "support/TestSupport.h"
#include "ui/ImageButton.h"

namespace tarvelo::test {
namespace {

const QString kAnna = QStringLiteral("安娜");
const QString kToday = QStringLiteral("2026年3月5日");  // the fixture's today

QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Overwrites the first page of a table with bytes that are no page at all, and counts the
// file as changed, so the program reads its pages afresh as it would after a crash of the
// disk: its cache may still hold what the start-up check read.
void damageTable(DatabaseConnection& db, const QString& path, const char* table) {
    const int page = queryText(db, "SELECT rootpage FROM sqlite_master WHERE name = ?",
                               {QString::fromUtf8(table)})
                         .toInt();
    const int pageSize = queryText(db, "PRAGMA page_size").toInt();
    ASSERT_GT(page, 1);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.seek(qint64(page - 1) * pageSize));
    file.write(QByteArray(pageSize, '\xff'));
    ASSERT_TRUE(file.seek(24));  // the header's change counter
    const quint32 counter = qFromBigEndian<quint32>(file.read(4).constData());
    uchar next[4];
    qToBigEndian<quint32>(counter + 1, next);
    ASSERT_TRUE(file.seek(24));
    file.write(reinterpret_cast<const char*>(next), 4);
}

QStringList linesOf(DatabaseConnection& db, const QString& user) {
    RecordSet rows = db.runQuery(
        "SELECT 盈亏类, 名称, 数量, 总热 FROM 当前盈亏 WHERE 名字 = ? AND 日期 = ? ORDER BY rowid",
        {user, kToday});
    return rowsAsText(rows, 4);
}

TEST(DamagedInUse, TheUserIsToldOnceAndNothingIsWrittenAfterwards) {
    const QString kLedgerRefused = QStringLiteral(
        "保存失败：数据库文件已损坏，程序不再向它写入。\n饮食和运动记录仍在窗口中，没有丢失；解决问"
        "题后可以再保存。");
    const struct {
        const char* what;
        const char* table;
        bool loggedInFirst;  // the damage comes after the login, and the save finds it
        QStringList toldAtFirst;
    } cases[] = {
        {"the ledger's lines, found by the login's read", "当前盈亏", false, {}},
        {"the day rows, found half-way through a save", "日记", true, {kLedgerRefused}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WindowFixture f({.seed = [](DatabaseConnection& db) {
            addUser(db, UserRow(kAnna));
            ASSERT_TRUE(db.executeStatement(
                "INSERT INTO 当前盈亏 (盈亏类, 食物ID, 名称, 数量, 单位, 总热, 日期, 名字) "
                "VALUES ('1', 'mm', '牛奶', '250', '克', '135', ?, ?)",
                {kToday, kAnna}));
        }});
        const QString damaged =
            QStringLiteral("数据库文件“%1”：文件已损坏。").arg(f.databasePath());
        if (c.loggedInFirst) f.logIn(kAnna);
        damageTable(f.db(), f.databasePath(), c.table);

        // What finds the damage: a login, or a save of one more line.
        if (!c.loggedInFirst) {
            f.ui().组合框1->setEditText(kAnna);
            QTest::mouseClick(f.ui().按钮6, Qt::LeftButton);
        } else {
            f.ui().编辑框2->setText(QStringLiteral("苹果"));
            QTest::mouseClick(f.ui().超级按钮7, Qt::LeftButton);
            QTest::mouseClick(f.window().catalogue().itemSlot(1).add, Qt::LeftButton);
            QTest::mouseClick(f.ui().按钮1, Qt::LeftButton);
            EXPECT_EQ(linesOf(f.db(), kAnna), QStringList{"1|牛奶|250|135"})
                << "none of the save is kept";
        }
        ASSERT_FALSE(f.messages().isEmpty());
        EXPECT_TRUE(f.messages().first().startsWith(damaged)) << f.messages().first().toStdString();
        EXPECT_EQ(f.messages().mid(1), c.toldAtFirst);
        EXPECT_TRUE(f.db().damaged());
        f.clearMessages();

        // Every later change is refused, and said to be, without the damage told again.
        const QByteArray afterDamage = bytesOf(f.databasePath());
        f.openPanel(Panel::Profile);
        f.ui().减肥_编辑框1->setText(QStringLiteral("博"));
        f.ui().减肥_编辑框2->setText(QStringLiteral("170"));
        f.ui().减肥_编辑框6->setText(QStringLiteral("80"));
        f.ui().减肥_编辑框4->setText(QStringLiteral("60"));
        QTest::mouseClick(f.ui().减肥_按钮5, Qt::LeftButton);
        QTest::mouseClick(f.ui().按钮1, Qt::LeftButton);
        EXPECT_EQ(f.messages(),
                  QStringList({QStringLiteral("保存失败：数据库文件已损坏，程序不再向它写入。"),
                               kLedgerRefused}));
        EXPECT_TRUE(bytesOf(f.databasePath()) == afterDamage) << "the file is left as it was";
    }
}

}  // namespace
}  // namespace tarvelo::test
