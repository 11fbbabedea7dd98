#pragma once

#include <QDate>
#include <QString>
#include <atomic>
#include <mutex>
#include <optional>
#include <thread>

#include "charts/PeriodReport.h"

namespace tarvelo {

// What the first report of a period reads of the file (the user's rows, the period's stored
// lines and the figures of the foods they name), read ahead on a thread of its own with a
// read-only connection of its own while the user heads for the report. The report starts
// from it only while the file is as it was when the read began: nothing changed through the
// window's connection since, and no commit by another program.
class ReportReadAhead {
public:
    // Starts at once, unless db holds a transaction open (its changes are not in the file
    // yet): then nothing is read, and take gives nothing.
    ReportReadAhead(const DatabaseConnection& db, const QString& user, ChartPeriod period,
                    const QDate& lastDay);
    ~ReportReadAhead();  // a read still running is interrupted, and waited for
    ReportReadAhead(const ReportReadAhead&) = delete;
    ReportReadAhead& operator=(const ReportReadAhead&) = delete;

    bool reads(const QString& user, ChartPeriod period, const QDate& lastDay) const {
        return user == user_ && period == period_ && lastDay == lastDay_;
    }
    // Whether the read has ended (or never began).
    bool ended() const { return ended_; }
    // Waits for the read and gives what it read as a memo of db as the file stood when the
    // read began (loadPeriodReport takes it only while db finds the file so still); nothing
    // when the read failed or never began. Once only.
    std::optional<ReportMemo> take(const DatabaseConnection& db);

private:
    void run(QString path, std::pair<quint64, quint64> identity);

    const QString user_;
    const ChartPeriod period_;
    const QDate lastDay_;
    FileStamp stamp_;  // db as the read began
    std::atomic<bool> stopping_ = false;
    std::atomic<bool> ended_ = true;
    std::mutex mutex_;
    void* handle_ = nullptr;  // the read's sqlite3 connection while it reads; guarded by mutex_
    std::optional<ReportMemo> read_;
    std::thread thread_;  // last: it starts once everything above is ready
};

}  // namespace tarvelo
