#include "data/PageCheck.h"

#include <sqlite3.h>

#include <QFile>
#include <chrono>

#include "data/Schema.h"

namespace tarvelo {

using namespace std::chrono_literals;

PageCheck::PageCheck(const QString& path, std::function<void(const QString&)> onDamage,
                     std::function<void()> onSound, std::function<void(sqlite3*)> first,
                     bool checkFile)
    : path_(path),
      onDamage_(std::move(onDamage)),
      onSound_(std::move(onSound)),
      first_(std::move(first)),
      checkFile_(checkFile),
      thread_([this] { run(); }) {}

PageCheck::~PageCheck() {
    stop();
}

void PageCheck::stop() {
    std::unique_lock lock(mutex_);
    stopping_ = true;
    // An interrupt that comes before the check's statement has started is lost: repeat it
    // until the thread is through.
    while (!done_) {
        if (db_) sqlite3_interrupt(db_);
        ended_.wait_for(lock, 5ms);
    }
    lock.unlock();
    if (thread_.joinable()) thread_.join();
}

QString PageCheck::verdict() {
    std::unique_lock lock(mutex_);
    ended_.wait(lock, [this] { return done_; });
    return finding_;
}

QString PageCheck::finding() const {
    const std::lock_guard lock(mutex_);
    return finding_;
}

bool PageCheck::ended() const {
    const std::lock_guard lock(mutex_);
    return done_;
}

bool PageCheck::indexesOnly() const {
    const std::lock_guard lock(mutex_);
    return indexesOnly_;
}

int PageCheck::onBusy(void* self, int attempts) {
    // Another program writing: wait for it as the window's connection would, but not past a
    // stop.
    if (static_cast<PageCheck*>(self)->stopping_ || attempts >= 500) return 0;
    std::this_thread::sleep_for(10ms);
    return 1;
}

void PageCheck::run() {
    sqlite3* db = nullptr;
    PagesVerdict verdict;
    if (sqlite3_open_v2(QFile::encodeName(path_).constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        sqlite3_busy_handler(db, &PageCheck::onBusy, this);
        // Every page is read once, and then every row of a table is looked up in each of its
        // indexes: a cache of 512 KiB keeps the upper pages of the indexes at hand. The check
        // runs while the first window comes up, and its cache counts in what the program
        // holds then: on a ten-year file it takes 0.28 s with this cache, 0.23 s with SQLite's
        // default of 2 MiB and 0.33 s with 256 KiB. It is let go when the check ends.
        // Work run without a check (the day's copy) reads each page once, and needs no more.
        sqlite3_exec(db, checkFile_ ? "PRAGMA cache_size = -512" : "PRAGMA cache_size = -256",
                     nullptr, nullptr, nullptr);
        // Out of the stop's reach: an interrupt is for the check alone.
        if (first_) first_(db);
        {
            const std::lock_guard lock(mutex_);
            db_ = db;
        }
        if (!checkFile_) {
            verdict.finished = true;  // nothing to check: sound
        } else if (!stopping_) {
            verdict = checkWholeFile(db);
        }
        const std::lock_guard lock(mutex_);
        db_ = nullptr;
    }
    sqlite3_close_v2(db);

    // Only a check that read the file to its end has something to say: a stop, a lock held
    // elsewhere or a lack of memory tell nothing about the file.
    const QString found = verdict.finished ? verdict.problem : QString();
    {
        const std::lock_guard lock(mutex_);
        finding_ = found;
        indexesOnly_ = !found.isEmpty() && verdict.indexesOnly;
        done_ = true;
    }
    ended_.notify_all();
    if (!found.isEmpty() && onDamage_) onDamage_(found);
    if (verdict.finished && found.isEmpty() && onSound_) onSound_();
}

}  // namespace tarvelo
