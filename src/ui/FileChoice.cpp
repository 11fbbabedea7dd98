#include "ui/FileChoice.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

namespace tarvelo {

namespace {
FileChoiceResponder* responder = nullptr;
}  // namespace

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
    return responder->answers_.isEmpty() ? QString() : responder->answers_.takeFirst();
}

QString chooseFileToSave(QWidget* parent, const QString& caption, const QString& suggested,
                         const QString& filter) {
    bool answered = false;
    const QString answer = answerFileChoice(caption, suggested, &answered);
    if (answered) return answer;
    return QFileDialog::getSaveFileName(parent, caption, suggested, filter);
}

QString chooseFileToOpen(QWidget* parent, const QString& caption, const QString& folder,
                         const QString& filter) {
    bool answered = false;
    const QString answer = answerFileChoice(caption, folder, &answered);
    if (answered) return answer;
    return QFileDialog::getOpenFileName(parent, caption, folder, filter);
}

QString chooseFolder(QWidget* parent, const QString& caption, const QString& folder) {
    bool answered = false;
    const QString answer = answerFileChoice(caption, folder, &answered);
    if (answered) return answer;
    return QFileDialog::getExistingDirectory(parent, caption, folder);
}

QString documentsOrHome() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir()) return documents;
    return QDir::homePath();
}

}  // namespace tarvelo
