#pragma once

#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <optional>

#include "app/MainWindow.h"
#include "ui/Services.h"

namespace tarvelo::test {

// A folder that lives as long as the test, for database files.
class TempFolder {
public:
    QString path(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
};

// The real window on a fresh database in a temporary folder, with message boxes recorded,
// the browser and the program's end caught, and today fixed.
class WindowFixture {
public:
    WindowFixture();
    ~WindowFixture();
    MainWindow& window() { return *window_; }
    Ui::MainWindow& ui() { return window_->form(); }
    Session& session() { return window_->session(); }
    DatabaseConnection& db() { return window_->database(); }
    QStringList messages() const { return messages_.texts(); }
    void clearMessages() { messages_.clear(); }
    QString databasePath() const { return folder_.path(QStringLiteral("mcm.db")); }

    QList<QUrl> openedAddresses;
    int programEnds = 0;

private:
    TempFolder folder_;
    MessageRecorder messages_;
    std::unique_ptr<MainWindow> window_;
};

// Reads one value of the first row of a query, as text.
QString queryText(DatabaseConnection& db, const char* sql, const QVariantList& params = {});

// Runs work in a forked child in which file permissions bind as they bind an ordinary user:
// as root, the child first gives up the capabilities that override them. Returns the
// child's answer, or nothing when the child could not give them up or did not finish.
std::optional<QString> runUnderFilePermissions(const std::function<QString()>& work);

}  // namespace tarvelo::test
