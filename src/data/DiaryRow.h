#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "data/DateKey.h"

namespace tarvelo {

class DatabaseConnection;

// The one store of a user's 日记 row of a day, written by the ledger (the day's totals) and
// the diary (its text and weight).

// How a save that checks what is stored first ended.
enum class SaveOutcome {
    Saved,
    Failed,            // nothing changed; the connection's writeProblem says why
    ChangedElsewhere,  // another program stored the day since it was read: nothing changed
};

// A save over what was read, in one transaction that holds the file: unchanged() looks whether
// what is stored is still what was read, and only then write() writes.
SaveOutcome saveOverKnown(DatabaseConnection& db, const std::function<bool()>& unchanged,
                          const std::function<bool()>& write);

// The columns a write sets; a column left out keeps what is stored (NULL in a new row).
struct DiaryRowValues {
    std::optional<QString> text;      // 日记
    std::optional<QString> weight;    // 最新体重
    std::optional<QString> intake;    // 总摄入
    std::optional<QString> exercise;  // 运动消耗
    std::optional<QString> basal;     // 基础热量
};

// Whether the file has the user registered (a row of 用户信息 under the name).
bool isRegisteredUser(const DatabaseConnection& db, const QString& user);
// The same as a condition of a write: false, with the reason given to the connection
// (refuseWrite), when the user is not registered.
bool requireRegisteredUser(DatabaseConnection& db, const QString& user);

// Updates the user's row of the day with the values, or creates it with them when there is
// none; refused (false, nothing written) for a user the file does not have registered. Runs inside
// the caller's transaction, so that a second copy of the program cannot create the same row between
// the test and the write. False when a statement failed.
bool upsertDiaryRow(DatabaseConnection& db, const QString& user, const DateKey& day,
                    const DiaryRowValues& values);

// The basal figure the user's day was saved with (its 日记 row's 基础热量); none when the day
// was never saved by the ledger. A day keeps that figure when it is loaded again, so that its
// stored balance does not move with the user's later figures.
std::optional<double> storedDayBasal(const DatabaseConnection& db, const QString& user,
                                     const DateKey& day);

// Takes the weight off the user's row of the day (最新体重 becomes NULL); the rest of the row
// stays. False when it could not be written.
bool clearDiaryWeight(DatabaseConnection& db, const QString& user, const DateKey& day);

}  // namespace tarvelo
