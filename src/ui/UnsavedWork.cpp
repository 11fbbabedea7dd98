/*
 * Asks about typed work before it is lost, and stores or drops it as the user answers. Parts join
 * once with their callbacks; settle and settleOne both go through settleWork, which repeats the
 * question and the save until there() is false or the user declines, and which leaves the dropping
 * through letGo to its callers.
 */
#include "ui/UnsavedWork.h"

#include <optional>

namespace tarvelo {

namespace {
const QString kSave = QStringLiteral("保存");
const QString kDontSave = QStringLiteral("不保存");
const QString kCancel = QStringLiteral("取消");
}  // namespace

// Whatever comes back other than 不保存 or 取消 counts as Save, so an unexpected answer drops nothing.
SaveAnswer askSaveAnswer(QWidget* parent, const QString& question, bool cancellable) {
    QStringList answers = {kSave, kDontSave};
    if (cancellable) answers << kCancel;
    const QString chosen = askChoice(parent, question, answers);
    if (chosen == kDontSave) return SaveAnswer::DontSave;
    if (chosen == kCancel) return SaveAnswer::Cancel;
    return SaveAnswer::Save;
}

// The handle is the part's index, which stays valid because parts are only ever appended.
int UnsavedWorkRegister::join(UnsavedWork work) {
    parts_.append(std::move(work));
    return static_cast<int>(parts_.size()) - 1;
}

std::optional<SaveAnswer> UnsavedWorkRegister::settleWork(const UnsavedWork& work,
                                                          bool cancellable) {
    while (work.there()) {
        const SaveAnswer answer = askSaveAnswer(parent_, work.question(), cancellable);
        if (answer != SaveAnswer::Save) return answer;
        switch (work.save()) {
            case SaveStep::Stored:
            case SaveStep::TookStored:
                break;  // there() tells whether anything is left
            case SaveStep::Failed:
                showMessage(parent_, work.failed());
                break;
            case SaveStep::Cancelled:
                break;  // the user put the save off: asked again
        }
    }
    return std::nullopt;
}

bool UnsavedWorkRegister::settle(Leaving leaving) {
    const bool cancellable = leaving == Leaving::File || leaving == Leaving::Closing;
    // Work the user said 不保存 for is let go only once every part is settled: after a 取消
    // further on, the window stays as it was, that work still unsaved.
    QList<const UnsavedWork*> dropped;
    // With three parts answered 不保存, 保存 and 取消 in turn, the second stays stored, the first is not
    // let go and the result is false.
    for (const UnsavedWork& work : parts_) {
        if (leaving == Leaving::Day && !work.ofTheDay) continue;
        const std::optional<SaveAnswer> answer = settleWork(work, cancellable);
        if (answer == SaveAnswer::Cancel) return false;
        if (answer == SaveAnswer::DontSave) dropped << &work;
    }
    for (const UnsavedWork* work : dropped) {
        if (work->letGo) work->letGo();
    }
    return true;
}

bool UnsavedWorkRegister::holds(Leaving leaving) const {
    for (const UnsavedWork& work : parts_) {
        if (leaving == Leaving::Day && !work.ofTheDay) continue;
        if (work.there()) return true;
    }
    return false;
}

void UnsavedWorkRegister::settleOne(int handle) {
    if (handle < 0 || handle >= parts_.size()) return;
    const UnsavedWork& work = parts_[handle];
    // With no 取消 offered and no later part to wait for, 不保存 takes effect at once.
    if (settleWork(work, false) == SaveAnswer::DontSave && work.letGo) work.letGo();
}

QString UnsavedWorkRegister::copyNote() const {
    QStringList held;
    for (const UnsavedWork& work : parts_) {
        if (work.there()) held << work.name;
    }
    if (held.isEmpty()) return {};
    // The leading line break sets the note on a line of its own when it is appended to a message.
    return QStringLiteral("\n窗口中还没有保存的%1不在其中。").arg(held.join(u'、'));
}

}  // namespace tarvelo
