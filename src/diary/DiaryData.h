#pragma once

#include <functional>
#include <optional>

#include <QString>
#include <optional>

#include "data/DateKey.h"
#include "data/DiaryRow.h"
#include "diary/DiaryDay.h"

namespace tarvelo {

class DatabaseConnection;

// The diary's reads and writes of 日记. Every statement lives in DiaryData.cpp.

// The user's row of the day; none when the user has no row that day. Of two rows of the
// same user and day the one created first counts.
std::optional<DiaryDay> loadDiaryDay(const DatabaseConnection& db, const QString& user,
                                     const DateKey& day);

// The user's rows of every day of the month, each marked whether the day has stored ledger
// lines; empty for a month that does not exist. Rows under keys that are no day of the month
// (2023年2月29日, 2024年03月05日) are not read.
DiaryMonth loadDiaryMonth(const DatabaseConnection& db, const QString& user, int year, int month);

// Stores the text as the user's diary text of the day: updates the user's row of the day, or
// creates it with only 日期, 名字 and 日记; but only over the text known to be stored (as it
// was read or last saved; a day without a row has the empty text): when another program
// stored another text since, nothing is written and the outcome says so. When it could not
// be stored, nothing changed. On a save known becomes the text.
SaveOutcome storeDiaryTextOver(DatabaseConnection& db, const QString& user, const DateKey& day,
                               const QString& text, QString& known);

// Stores the typed weight (as weightText gives it) as the user's weight of the day: updates
// the user's row of the day, or creates it with only 日期, 名字 and 最新体重; an empty text
// removes the weight. Failed, and nothing changed, when weightProblem refuses the text (check
// it first to show why) or it could not be stored. Only over the weight known to be stored
// (as it was read or last recorded; empty for none): when another program stored or removed
// a weight of the day since, nothing is written and the outcome says so. On a save
// known becomes the weight now stored. dayFigure gives, for the weight to be stored, the basal
// figure the day is to keep from now on (none: it keeps its own), stored in the same
// transaction as the weight.
SaveOutcome storeDayWeightOver(
    DatabaseConnection& db, const QString& user, const DateKey& day, const QString& typedWeight,
    QString& known,
    const std::function<std::optional<double>(const QString& weight)>& dayFigure = {});

}  // namespace tarvelo
