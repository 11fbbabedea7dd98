#pragma once

#include <QString>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

struct sqlite3;

namespace tarvelo {

// Checks a whole database file (checkWholeFile: every page, and every index against its
// table) on a thread of its own, with a read-only connection of its own: on a large file the
// check takes long enough to be felt, so it runs beside the window instead of before it.
class PageCheck {
public:
    // Starts the check at once. onDamage is called on the checking thread, at most once,
    // when the check finds the file damaged (with the problem as a sentence for the user);
    // onSound, there too, when it checked the whole file and found it sound.
    //
    // first, when given, runs on that thread before the check, with the check's connection
    // (read-only): work on the file that must be done before anything is written to it (the
    // day's copy). It is never cut short: a stop waits for it and interrupts the check.
    // checkFile false runs first alone, with no check after it (the day's copy, made beside a
    // check of its own); onSound is then called once first has run.
    PageCheck(const QString& path, std::function<void(const QString&)> onDamage,
              std::function<void()> onSound = {}, std::function<void(sqlite3*)> first = {},
              bool checkFile = true);
    ~PageCheck();
    PageCheck(const PageCheck&) = delete;
    PageCheck& operator=(const PageCheck&) = delete;

    // Interrupts a check still running and waits for its thread, which then ends at once.
    void stop();
    // Waits for the check to end and gives its finding: empty when the file is sound, or
    // when the check was stopped or could not finish.
    QString verdict();
    // The finding without waiting: empty while the check runs.
    QString finding() const;
    // Whether the check has ended (found something, found nothing, or was stopped).
    bool ended() const;
    // Whether the finding lies in the indexes alone, every table sound (false while the
    // check runs).
    bool indexesOnly() const;

private:
    void run();
    static int onBusy(void* self, int attempts);

    const QString path_;
    const std::function<void(const QString&)> onDamage_;
    const std::function<void()> onSound_;
    const std::function<void(sqlite3*)> first_;
    const bool checkFile_;
    std::atomic<bool> stopping_ = false;
    mutable std::mutex mutex_;
    std::condition_variable ended_;
    sqlite3* db_ = nullptr;     // while the check runs; guarded by mutex_
    bool done_ = false;         // guarded by mutex_
    QString finding_;           // guarded by mutex_
    bool indexesOnly_ = false;  // guarded by mutex_
    std::thread thread_;        // last: it starts once everything above is ready
};

}  // namespace tarvelo
