#include "charts/ReportReadAhead.h"

#include <sqlite3.h>

#include "data/Database.h"

namespace tarvelo {

ReportReadAhead::ReportReadAhead(const DatabaseConnection& db, const QString& user,
                                 ChartPeriod period, const QDate& lastDay)
    : user_(user), period_(period), lastDay_(lastDay) {
    // The stamp is taken before the other connection reads anything: a commit or a change
    // after it, even one the read still saw, makes the stamp differ from the file's later.
    if (!db.isOpen() || !sqlite3_get_autocommit(db.handle())) return;
    stamp_ = fileStamp(db);
    if (stamp_.changes < 0) return;
    ended_ = false;
    thread_ = std::thread(&ReportReadAhead::run, this, db.path(), db.fileIdentity());
}

ReportReadAhead::~ReportReadAhead() {
    stopping_ = true;
    {
        std::lock_guard lock(mutex_);
        if (handle_) sqlite3_interrupt(static_cast<sqlite3*>(handle_));
    }
    if (thread_.joinable()) thread_.join();
}

void ReportReadAhead::run(QString path, std::pair<quint64, quint64> identity) {
    struct Ending {
        std::atomic<bool>& ended;
        ~Ending() { ended = true; }
    } ending{ended_};
    DatabaseConnection reader;
    bool trouble = false;
    reader.setTroubleReporter([&trouble](const QString&) { trouble = true; });
    if (stopping_ || !reader.openToRead(path, identity)) return;
    {
        std::lock_guard lock(mutex_);
        handle_ = reader.handle();
    }
    // One read of the file as it stands: once the first statement holds it, no commit can
    // come between the others, and none of them waits for a lock.
    ReportMemo memo;
    const bool began = sqlite3_exec(reader.handle(), "BEGIN; SELECT count(*) FROM sqlite_master",
                                    nullptr, nullptr, nullptr) == SQLITE_OK;
    if (began && !stopping_) loadPeriodReport(reader, user_, period_, lastDay_, nullptr, &memo);
    const bool whole = began && !stopping_ && !sqlite3_get_autocommit(reader.handle());
    {
        std::lock_guard lock(mutex_);
        handle_ = nullptr;
    }
    sqlite3_exec(reader.handle(), "COMMIT", nullptr, nullptr, nullptr);
    reader.close();
    if (!whole || trouble) return;
    std::lock_guard lock(mutex_);
    read_ = std::move(memo);
}

std::optional<ReportMemo> ReportReadAhead::take(const DatabaseConnection& db) {
    if (thread_.joinable()) thread_.join();
    std::optional<ReportMemo> read;
    {
        std::lock_guard lock(mutex_);
        read = std::exchange(read_, std::nullopt);
    }
    if (!read || stamp_.db != &db) return std::nullopt;
    // What was read, as of the file when the read began, as db saw it then.
    read->stamp = stamp_;
    return read;
}

}  // namespace tarvelo
