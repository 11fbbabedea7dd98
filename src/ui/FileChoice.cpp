/*
 * Asks for a path in one of two ways: each chooser first calls answerFileChoice, and runs a modal
 * Qt dialog only when no FileChoiceResponder is alive. The shared responder pointer names the
 * newest one, which records the question and supplies the answer. An empty path means cancelled
 * either way.
 */
#include "ui/FileChoice.h"

#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QStandardPaths>

namespace tarvelo {

namespace {
FileChoiceResponder* responder = nullptr;

// Qt's own file dialog writes a file's kind in English ("Folder", "db File"): here in Chinese.
class ChineseFileKinds : public QFileIconProvider {
public:
    QString type(const QFileInfo& info) const override {
        if (info.isDir()) return QStringLiteral("文件夹");
        // Only the part after the last dot counts: backup.tar.gz becomes "GZ 文件".
        const QString suffix = info.suffix();
        return suffix.isEmpty() ? QStringLiteral("文件")
                                : QStringLiteral("%1 文件").arg(suffix.toUpper());
    }
};

// Runs a dialog of the given mode; the chosen path, or empty when it was cancelled.
QString runFileDialog(QWidget* parent, const QString& caption, const QString& start,
                      const QString& filter, QFileDialog::FileMode mode,
                      QFileDialog::AcceptMode accept) {
    // A dialog does not own its icon provider, so one static object serves them all and outlives
    // each.
    static ChineseFileKinds kinds;
    QFileDialog dialog(parent, caption, start, filter);
    dialog.setFileMode(mode);
    dialog.setAcceptMode(accept);
    if (mode == QFileDialog::Directory) dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setIconProvider(&kinds);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst();
}
}  // namespace

// Responders nest: a new one remembers the one before it and puts it back when destroyed, so they
// must be destroyed in the reverse order of their making.
FileChoiceResponder::FileChoiceResponder() : previous_(responder) {
    responder = this;
}
FileChoiceResponder::~FileChoiceResponder() {
    responder = previous_;
}

// The answer a test queued, when one is listening; *answered says whether one was.
QString answerFileChoice(const QString& caption, const QString& start, bool* answered) {
    *answered = responder != nullptr;
    if (!responder) return {};
    responder->asked_.append(caption + u'|' + start);
    // Answers are used up in the order they were queued.
    return responder->answers_.isEmpty() ? QString() : responder->answers_.takeFirst();
}

QString chooseFileToSave(QWidget* parent, const QString& caption, const QString& suggested,
                         const QString& filter) {
    bool answered = false;
    const QString answer = answerFileChoice(caption, suggested, &answered);
    // The flag decides, not the text: an empty answer stands for a cancelled dialog and must not
    // bring up a real one.
    if (answered) return answer;
    return runFileDialog(parent, caption, suggested, filter, QFileDialog::AnyFile,
                         QFileDialog::AcceptSave);
}

QString chooseFileToOpen(QWidget* parent, const QString& caption, const QString& folder,
                         const QString& filter) {
    bool answered = false;
    const QString answer = answerFileChoice(caption, folder, &answered);
    if (answered) return answer;
    return runFileDialog(parent, caption, folder, filter, QFileDialog::ExistingFile,
                         QFileDialog::AcceptOpen);
}

QString chooseFolder(QWidget* parent, const QString& caption, const QString& folder) {
    bool answered = false;
    const QString answer = answerFileChoice(caption, folder, &answered);
    if (answered) return answer;
    return runFileDialog(parent, caption, folder, QString(), QFileDialog::Directory,
                         QFileDialog::AcceptOpen);
}

QString documentsOrHome() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The system can name a documents folder that does not exist, so the name alone is not enough.
    if (!documents.isEmpty() && QFileInfo(documents).isDir()) return documents;
    return QDir::homePath();
}

}  // namespace tarvelo
