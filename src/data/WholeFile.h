#pragma once

#include <QByteArray>
#include <QSaveFile>
#include <QString>

namespace tarvelo {

// A copy of the diary's figures written to a file of the user's (an export, a report) and put
// in place whole or not at all: written unbuffered under a name of its own, synced and its
// size checked, given the mode asked (that of the database file), then renamed over the name
// chosen. Qt's buffer takes a small file whole and loses a write a full disk refuses when it
// is closed, and QSaveFile's commit does not tell a failed sync; here each step says why.
class WholeFileWriter {
public:
    explicit WholeFileWriter(const QString& path) : file_(path) {}

    bool open();
    bool write(const QByteArray& bytes);
    // Everything on the disk, and the file as long as what was written.
    bool sync();
    // Gives the synced file the mode (copyMode; nothing for -1) and its name.
    bool commit(int mode);
    // Why a step failed: "无法写入文件“…”：…".
    const QString& problem() const { return problem_; }

private:
    bool failed();

    QSaveFile file_;
    qint64 written_ = 0;
    QString problem_;
};

}  // namespace tarvelo
