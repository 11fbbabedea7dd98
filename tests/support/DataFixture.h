#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include "data/Database.h"
#include "data/DateKey.h"
#include "support/TestSupport.h"

namespace tarvelo::test {

// The users and days the tests of the data functions share.
inline const QString kAnna = QStringLiteral("安娜");
inline const QString kBo = QStringLiteral("博");
inline const DateKey kToday = QStringLiteral("2026年3月5日");
inline const DateKey kYesterday = QStringLiteral("2026年3月4日");

// A fresh database (schema and shipped catalogue) in a temporary folder.
class DataFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(db.openDatabase(folder.path("mcm.db"))) << db.openProblem().toStdString();
    }

    void storeLine(const QString& user, const DateKey& day, const QString& code,
                   const QString& name, const QString& quantity, const QString& energy) {
        storeLedgerLine(db, user, day, code, name, quantity, energy);
    }
    // Registers the users by name only: a day is stored only for a registered user.
    void registerUsers(const QStringList& users) {
        for (const QString& user : users) {
            ASSERT_TRUE(db.executeStatement("INSERT INTO 用户信息 (名字) VALUES (?)", {user}));
        }
    }
    QStringList diaryRows(const QString& user, const DateKey& day) {
        return test::diaryRows(db, user, day);
    }

    TempFolder folder;
    DatabaseConnection db;
};

}  // namespace tarvelo::test
