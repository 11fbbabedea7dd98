#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace tarvelo {

// The file dialogs of the program: each gives the chosen path, or an empty text when the user
// cancelled.
// A file to write, starting at suggested (a full path); the dialog asks before an existing
// file is replaced.
QString chooseFileToSave(QWidget* parent, const QString& caption, const QString& suggested,
                         const QString& filter);
// An existing file to read, starting in folder.
QString chooseFileToOpen(QWidget* parent, const QString& caption, const QString& folder,
                         const QString& filter);
// An existing folder, starting at folder.
QString chooseFolder(QWidget* parent, const QString& caption, const QString& folder);

// Where a dialog for the user's own files starts: their documents folder, or their home
// folder on an account that has none (a dialog started in a folder that is not there shows
// its name as the file's and cannot be answered).
QString documentsOrHome();

// While one of these lives, the file dialogs are recorded and answered from its queue instead
// of shown (for tests). A dialog with no answer queued is cancelled.
class FileChoiceResponder {
public:
    FileChoiceResponder();
    ~FileChoiceResponder();
    FileChoiceResponder(const FileChoiceResponder&) = delete;
    FileChoiceResponder& operator=(const FileChoiceResponder&) = delete;
    void answerWith(const QString& path) { answers_.append(path); }
    // Each dialog asked for, as its caption and the path it started at: "备份|/home/…/x.db".
    const QStringList& asked() const { return asked_; }

private:
    friend QString answerFileChoice(const QString& caption, const QString& start, bool* answered);
    QStringList asked_;
    QStringList answers_;
    FileChoiceResponder* previous_;
};

}  // namespace tarvelo
