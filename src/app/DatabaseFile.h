#pragma once

#include <QObject>
#include <QString>

#include "data/Database.h"
#include "data/Settings.h"

class QWidget;

namespace tarvelo {

struct DailyBackup;
struct RestoreCandidate;
struct RestoreOutcome;

// The life of the database file the window works on: opening it (and the questions that may
// need), the day's automatic backup, the check of the whole file once the window shows, the
// report of damage and the offer to rebuild the indexes, and putting a restored copy in its
// place. The connection lives here; the panels use it through their context.
class DatabaseFile : public QObject {
    Q_OBJECT

public:
    // window: the parent of its messages once the window is up.
    DatabaseFile(const Settings& settings, QWidget* window);

    DatabaseConnection& connection() { return db_; }
    const DatabaseConnection& connection() const { return db_; }

    // Opens the file at path, asking where the settings' file is missing or a journal cannot
    // be told apart, makes the day's backup and says what was found. The window opens
    // whatever happened: an unusable file leaves the connection closed.
    void open(const QString& path);
    // Checks every page and index of the file away from the window's thread; damage is told on
    // the window's thread when found.
    void checkWholeFile();
    // Puts a checked copy in the place of the file; the old file is kept beside it. Emits
    // replaced whether or not it succeeded: the window reads the file afresh.
    RestoreOutcome putInPlace(const RestoreCandidate& candidate);

signals:
    // Another file took the database's place: what the window shows is to be read afresh.
    void replaced();
    // The check of the whole file found it sound, or a rebuild of its indexes mended it: what
    // waited in memory for the verdict may be stored now.
    void writesAllowed();

private:
    // The day's copy, when it is due, made on the check's thread and told when it is done.
    void makeTodaysBackup();
    void tellBackup(const DailyBackup& backup);
    void reportDamage(const QString& problem);

    Settings settings_;
    QWidget* window_;
    DatabaseConnection db_;
};

}  // namespace tarvelo
