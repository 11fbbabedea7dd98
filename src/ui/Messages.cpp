#include "ui/Messages.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>

namespace tarvelo {

namespace {
// The window manager's buttons and margins beside a title, at a scale of one.
constexpr int kTitleBarRoom = 180;
MessageRecorder* recorder = nullptr;
QuestionResponder* responder = nullptr;
}  // namespace

// A box sizes itself to its text: a short one ("保存成功") left the title bar too narrow for
// its title and the window manager's buttons, and the title read "···". A message box takes
// no minimum width of its own; a spacer across its grid holds it open.
namespace {
void keepTitleWhole(QMessageBox& box) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid) return;
    const int width = box.fontMetrics().horizontalAdvance(box.windowTitle()) + kTitleBarRoom;
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
}
}  // namespace

MessageRecorder::MessageRecorder() : previous_(recorder) {
    recorder = this;
}
MessageRecorder::~MessageRecorder() {
    recorder = previous_;
}

void showMessage(QWidget* parent, const QString& text) {
    if (recorder) {
        recorder->texts_.append(text);
        return;
    }
    buildMessageBox(parent, text)->exec();
}

std::unique_ptr<QMessageBox> buildMessageBox(QWidget* parent, const QString& text) {
    auto box = std::make_unique<QMessageBox>(QMessageBox::NoIcon, QStringLiteral("纤程簿"), text,
                                             QMessageBox::Ok, parent);
    // Texts may quote what a user typed (a name, a file path): shown as written, never as markup.
    box->setTextFormat(Qt::PlainText);
    // Captioned here rather than through Qt's translations, which are a separate package and
    // follow the system's language: the button says 确定 on every system.
    QAbstractButton* ok = box->button(QMessageBox::Ok);
    ok->setText(QStringLiteral("确定"));
    box->setDefaultButton(QMessageBox::Ok);
    box->setEscapeButton(ok);
    keepTitleWhole(*box);
    return box;
}

QuestionResponder::QuestionResponder() : previous_(responder) {
    responder = this;
}
QuestionResponder::~QuestionResponder() {
    responder = previous_;
}

BoxesShown::BoxesShown() : recorder_(recorder), responder_(responder) {
    recorder = nullptr;
    responder = nullptr;
}
BoxesShown::~BoxesShown() {
    recorder = recorder_;
    responder = responder_;
}

void tellSaveStep(QWidget* parent, SaveStep step, const std::function<QString()>& failed) {
    switch (step) {
        case SaveStep::Stored:
            showMessage(parent, QStringLiteral("保存成功"));
            break;
        case SaveStep::Failed:
            showMessage(parent, failed());
            break;
        case SaveStep::TookStored:
        case SaveStep::Cancelled:
            break;
    }
}

OverOtherSave askOverOtherSave(QWidget* parent, const QString& work) {
    const QString text =
        QStringLiteral(
            "%1在本窗口读出之后，已被另一个程序（或本程序的另一个窗口）修改并保存。\n"
            "覆盖：保存本窗口中的内容，替换对方保存的。\n"
            "载入对方的：显示对方保存的内容，本窗口中未保存的修改将被放弃。\n"
            "取消：暂不保存，本窗口中的内容保留。")
            .arg(work);
    const QString overwrite = QStringLiteral("覆盖");
    const QString takeTheirs = QStringLiteral("载入对方的");
    const QString chosen =
        askChoice(parent, text, {overwrite, takeTheirs, QStringLiteral("取消")});
    if (chosen == overwrite) return OverOtherSave::Overwrite;
    if (chosen == takeTheirs) return OverOtherSave::TakeTheirs;
    return OverOtherSave::Cancel;
}

QString askChoice(QWidget* parent, const QString& text, const QStringList& answers) {
    return answers.value(askQuestion(parent, text, answers));
}

int askQuestion(QWidget* parent, const QString& text, const QStringList& answers) {
    if (responder) {
        responder->texts_.append(text);
        responder->offered_.append(answers);
        if (responder->whenAsked) responder->whenAsked(text);
        if (responder->answers_.isEmpty()) {
            // A question asked this often with nothing queued is a loop: the last answer (取消
            // or 不保存 where offered) ends it, and the test is told.
            if (++responder->unqueuedInARow_ >= 50) {
                responder->unqueuedInARow_ = 0;
                if (QuestionResponder::faultHook)
                    QuestionResponder::faultHook(QStringLiteral("问题反复出现而没有排好的回答：") +
                                                 text);
                return static_cast<int>(answers.size()) - 1;
            }
            return 0;
        }
        responder->unqueuedInARow_ = 0;
        const QString answer = responder->answers_.takeFirst();
        const qsizetype index = answers.indexOf(answer);
        if (index < 0) {
            if (QuestionResponder::faultHook) {
                QuestionResponder::faultHook(
                    QStringLiteral("排好的回答“%1”不在问题的按钮（%2）中：%3")
                        .arg(answer, answers.join(u'/'), text));
            }
            return 0;
        }
        return static_cast<int>(index);
    }
    const std::unique_ptr<QMessageBox> box = buildQuestionBox(parent, text, answers);
    box->exec();
    const QAbstractButton* chosen = box->clickedButton();
    return chosen ? std::max<int>(0, static_cast<int>(answers.indexOf(chosen->text()))) : 0;
}

std::unique_ptr<QMessageBox> buildQuestionBox(QWidget* parent, const QString& text,
                                              const QStringList& answers) {
    auto box = std::make_unique<QMessageBox>(QMessageBox::Question, QStringLiteral("纤程簿"), text,
                                             QMessageBox::NoButton, parent);
    box->setTextFormat(Qt::PlainText);
    for (const QString& answer : answers) {
        // Accept-like roles only: a box with no reject-like button has no escape button, so
        // neither Esc nor the title bar's close button can pass it by.
        QPushButton* button = box->addButton(answer, QMessageBox::AcceptRole);
        if (!box->defaultButton()) box->setDefaultButton(button);
    }
    keepTitleWhole(*box);
    return box;
}

}  // namespace tarvelo
