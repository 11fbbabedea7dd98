#include "data/DiaryRow.h"

#include <QVariantList>

#include "data/Database.h"
#include "data/Numbers.h"

namespace tarvelo {

namespace {

// The existence test: a row is there when its 日期 reads as a non-empty text.
constexpr const char* kDayExists = "SELECT 日期 FROM 日记 WHERE 日期 = ? AND 名字 = ? LIMIT 1";

// Each column takes a flag and a value: set when the flag is 1, kept otherwise.
constexpr const char* kUpdateRow =
    "UPDATE 日记 SET 日记 = CASE WHEN ? THEN ? ELSE 日记 END, "
    "最新体重 = CASE WHEN ? THEN ? ELSE 最新体重 END, "
    "总摄入 = CASE WHEN ? THEN ? ELSE 总摄入 END, "
    "运动消耗 = CASE WHEN ? THEN ? ELSE 运动消耗 END, "
    "基础热量 = CASE WHEN ? THEN ? ELSE 基础热量 END "
    "WHERE 日期 = ? AND 名字 = ?";
constexpr const char* kInsertRow =
    "INSERT INTO 日记 (日期, 名字, 日记, 最新体重, 总摄入, 运动消耗, 基础热量) "
    "VALUES (?, ?, ?, ?, ?, ?, ?)";

// A user is registered when the file has a row of 用户信息 under the name.
constexpr const char* kUserKnown = "SELECT 名字 FROM 用户信息 WHERE 名字 = ? LIMIT 1";

constexpr const char* kClearWeight = "UPDATE 日记 SET 最新体重 = NULL WHERE 日期 = ? AND 名字 = ?";

QVariant valueOrNull(const std::optional<QString>& value) {
    return value ? QVariant(*value) : QVariant();
}

}  // namespace

bool isRegisteredUser(const DatabaseConnection& db, const QString& user) {
    RecordSet row = db.runQuery(kUserKnown, {user});
    row.moveFirst();
    return !row.isPastEnd();
}

bool requireRegisteredUser(DatabaseConnection& db, const QString& user) {
    if (isRegisteredUser(db, user)) return true;
    db.refuseWrite(
        QStringLiteral("这个数据库文件里没有用户“%1”（文件可能已被另一个文件替换），没有写入")
            .arg(user));
    return false;
}

bool upsertDiaryRow(DatabaseConnection& db, const QString& user, const DateKey& day,
                    const DiaryRowValues& values) {
    // A file put in place of the one the user logged in to knows nothing of them: their day
    // does not go into someone else's diary.
    if (!requireRegisteredUser(db, user)) return false;
    RecordSet existing = db.runQuery(kDayExists, {day, user});
    existing.moveFirst();
    const bool rowExists = !existing.text(1).isEmpty();
    existing.closeRecordSet();
    if (!rowExists) {
        return db.executeStatement(
            kInsertRow,
            {day, user, valueOrNull(values.text), valueOrNull(values.weight),
             valueOrNull(values.intake), valueOrNull(values.exercise), valueOrNull(values.basal)});
    }
    QVariantList params;
    for (const std::optional<QString>* column :
         {&values.text, &values.weight, &values.intake, &values.exercise, &values.basal}) {
        params << (column->has_value() ? 1 : 0) << valueOrNull(*column);
    }
    params << day << user;
    return db.executeStatement(kUpdateRow, params);
}

SaveOutcome saveOverKnown(DatabaseConnection& db, const std::function<bool()>& unchanged,
                          const std::function<bool()>& write) {
    bool changed = false;
    const bool stored = db.runInTransaction([&] {
        if (!unchanged()) {
            changed = true;
            return false;
        }
        return write();
    });
    if (changed) return SaveOutcome::ChangedElsewhere;
    return stored ? SaveOutcome::Saved : SaveOutcome::Failed;
}

bool clearDiaryWeight(DatabaseConnection& db, const QString& user, const DateKey& day) {
    return db.executeStatement(kClearWeight, {day, user});
}

std::optional<double> storedDayBasal(const DatabaseConnection& db, const QString& user,
                                     const DateKey& day) {
    // Of two rows of one day the one created first counts, as the diary reads it.
    RecordSet row = db.runQuery(
        "SELECT 基础热量 FROM 日记 WHERE 日期 = ? AND 名字 = ? ORDER BY 编号 LIMIT 1", {day, user});
    row.moveFirst();
    const QString stored = row.isPastEnd() ? QString() : row.text(1);
    row.closeRecordSet();
    if (stored.isEmpty()) return std::nullopt;
    return textToNumber(stored);
}

}  // namespace tarvelo
