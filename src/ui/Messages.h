#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <type_traits>

#include "data/DiaryRow.h"

class QMessageBox;
class QWidget;

namespace tarvelo {

// Every message box of the program goes through here: a text and an OK button.
void showMessage(QWidget* parent, const QString& text);

// The box showMessage shows, built but not shown.
std::unique_ptr<QMessageBox> buildMessageBox(QWidget* parent, const QString& text);

// While one of these lives, message boxes are recorded instead of shown (for tests).
class MessageRecorder {
public:
    MessageRecorder();
    ~MessageRecorder();
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;
    const QStringList& texts() const { return texts_; }
    void clear() { texts_.clear(); }

private:
    friend void showMessage(QWidget*, const QString&);
    QStringList texts_;
    MessageRecorder* previous_;
};

// Asks a question with one button for each answer, the first of them the default, and
// returns the index of the answer chosen. The box has no way out but an answer.
int askQuestion(QWidget* parent, const QString& text, const QStringList& answers);
// Asks as askQuestion does and gives the caption of the answer chosen: a caller compares it
// with the caption it offered, so that a button added or moved cannot shift an answer.
QString askChoice(QWidget* parent, const QString& text, const QStringList& answers);

// How a save of work shown in the window ended.
enum class SaveStep {
    Stored,      // the work is in the file
    TookStored,  // the user took what another program stored instead: the work is let go
    Failed,      // nothing stored; the work stays in the window
    Cancelled,   // the user chose to store nothing yet; the work stays in the window
};

// Tells how a save the user pressed for ended: 保存成功, or the failure; nothing when the user
// has just chosen to take the stored work or to store nothing yet.
void tellSaveStep(QWidget* parent, SaveStep step, const std::function<QString()>& failed);

// What the user wants done when the day they save was stored by another program (another
// copy of this one) since the window read it.
enum class OverOtherSave { Overwrite, TakeTheirs, Cancel };
// Asks it (覆盖 / 载入对方的 / 取消), naming the work (“安娜”2026年3月5日的日记).
OverOtherSave askOverOtherSave(QWidget* parent, const QString& work);

// A save over what the window read (save() saves over known), asking when another program
// stored the work since: 覆盖 saves again over what is stored now, so that a change while the
// user decides is asked about again; 载入对方的 hands what is stored to takeTheirs.
template <typename Known>
SaveStep saveAskingOverOthers(
    QWidget* parent, const QString& work, Known& known,
    const std::type_identity_t<std::function<SaveOutcome()>>& save,
    const std::type_identity_t<std::function<Known()>>& stored,
    const std::type_identity_t<std::function<void(const Known&)>>& takeTheirs) {
    for (;;) {
        switch (save()) {
            case SaveOutcome::Saved:
                return SaveStep::Stored;
            case SaveOutcome::Failed:
                return SaveStep::Failed;
            case SaveOutcome::ChangedElsewhere:
                break;
        }
        const Known theirs = stored();
        switch (askOverOtherSave(parent, work)) {
            case OverOtherSave::Overwrite:
                known = theirs;
                break;
            case OverOtherSave::TakeTheirs:
                takeTheirs(theirs);
                return SaveStep::TookStored;
            case OverOtherSave::Cancel:
                return SaveStep::Cancelled;
        }
    }
}

// The box askQuestion shows, built but not shown.
std::unique_ptr<QMessageBox> buildQuestionBox(QWidget* parent, const QString& text,
                                              const QStringList& answers);

// While one of these lives, questions are recorded and answered from its queue instead of
// shown (for tests). A question with no answer queued gets the first answer. A queued answer
// that the question does not offer is a fault of the test or of the question: it is told to
// the fault hook (the test programs fail the test there) and the first answer is given.
class QuestionResponder {
public:
    QuestionResponder();
    ~QuestionResponder();
    QuestionResponder(const QuestionResponder&) = delete;
    QuestionResponder& operator=(const QuestionResponder&) = delete;
    // The caption of the answer to give to the next question not yet answered.
    void answerWith(const QString& answer) { answers_.append(answer); }
    const QStringList& texts() const { return texts_; }
    // The buttons each question offered, in the order asked.
    const QList<QStringList>& offered() const { return offered_; }
    void clear() {
        texts_.clear();
        offered_.clear();
    }

    // Called as each question is asked, to look at the window the question stands over.
    std::function<void(const QString&)> whenAsked;

    // Told of a queued answer a question did not offer, and of a question asked again and
    // again with nothing queued (a loop that would never end in a test).
    static inline std::function<void(const QString&)> faultHook;

private:
    friend int askQuestion(QWidget*, const QString&, const QStringList&);
    QStringList texts_;
    QList<QStringList> offered_;
    QStringList answers_;
    int unqueuedInARow_ = 0;
    QuestionResponder* previous_;
};

// While one of these lives, message boxes and questions are shown as they are to a user, even
// where a recorder or a responder lives (for a test that answers them with keys, late).
class BoxesShown {
public:
    BoxesShown();
    ~BoxesShown();
    BoxesShown(const BoxesShown&) = delete;
    BoxesShown& operator=(const BoxesShown&) = delete;

private:
    MessageRecorder* recorder_;
    QuestionResponder* responder_;
};

}  // namespace tarvelo
