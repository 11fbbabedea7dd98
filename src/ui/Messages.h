#pragma once

#include <QString>
#include <QStringList>
#include <memory>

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

// Asks whether changes not yet saved are to be saved before they would be dropped: true
// for 保存, false for 不保存.
bool askSaveFirst(QWidget* parent, const QString& question);

// The box askQuestion shows, built but not shown.
std::unique_ptr<QMessageBox> buildQuestionBox(QWidget* parent, const QString& text,
                                              const QStringList& answers);

// While one of these lives, questions are recorded and answered from its queue instead of
// shown (for tests). A question with no answer queued gets the first answer.
class QuestionResponder {
public:
    QuestionResponder();
    ~QuestionResponder();
    QuestionResponder(const QuestionResponder&) = delete;
    QuestionResponder& operator=(const QuestionResponder&) = delete;
    // The caption of the answer to give to the next question not yet answered.
    void answerWith(const QString& answer) { answers_.append(answer); }
    const QStringList& texts() const { return texts_; }
    void clear() { texts_.clear(); }

private:
    friend int askQuestion(QWidget*, const QString&, const QStringList&);
    QStringList texts_;
    QStringList answers_;
    QuestionResponder* previous_;
};

}  // namespace tarvelo
