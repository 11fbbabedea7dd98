#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include "ui/Messages.h"

class QWidget;

namespace tarvelo {

// The answers to the question before typed work would be dropped.
enum class SaveAnswer { Save, DontSave, Cancel };

// Asks 保存 / 不保存, with 取消 when leaving can still be undone, and names the answer.
SaveAnswer askSaveAnswer(QWidget* parent, const QString& question, bool cancellable);

// Why typed work is about to leave the window.
enum class Leaving {
    Day,      // the current day moves on: the work of the day shown
    User,     // another login: every user's work
    File,     // another file takes the database's place: every user's work, and 取消 stays
    Closing,  // the window closes: every user's work, and 取消 keeps the window open
};

// Work a part of the window may hold typed and not yet stored, and how to store it or let
// it go. A part joins the register once; the register asks about it on every way out.
struct UnsavedWork {
    QString name;                       // what it is, for the note beside a copy of the file
    bool ofTheDay = false;              // it belongs to the day shown (a change of day asks)
    std::function<bool()> there;        // whether there is any
    std::function<QString()> question;  // the question before it would be dropped
    std::function<SaveStep()> save;     // stores it, asking when another copy stored since
    std::function<QString()> failed;    // what to tell after a failed save
    std::function<void()> letGo;        // drops it without a save
};

// The one register of unsaved work: every part that holds typed work joins it, and every way
// out of that work (a change of day, midnight, a login, a restore, the close) settles it here.
// A failed save is told and asked again, and so is a save the user put off (取消 in the
// question about another copy's save): nothing is dropped without the user's 不保存.
class UnsavedWorkRegister {
public:
    explicit UnsavedWorkRegister(QWidget* parent) : parent_(parent) {}

    // A part joins with its work; the handle names it to settleOne.
    int join(UnsavedWork work);

    // Settles the work that leaves for this reason, in the order the parts joined. False when
    // the user chose 取消 (only offered where leaving can be undone): what is left stays.
    bool settle(Leaving leaving);
    // Whether any work would leave for this reason, without asking about it.
    bool holds(Leaving leaving) const;
    // Settles one part's work before it reads its own again (保存 / 不保存).
    void settleOne(int handle);

    // The note for a copy of the file made while the window holds unsaved work; empty when
    // there is none.
    QString copyNote() const;

private:
    // Asks until the work is stored or the user answers otherwise than 保存: that answer, or
    // nothing once no work is left.
    std::optional<SaveAnswer> settleWork(const UnsavedWork& work, bool cancellable);

    QWidget* parent_;
    QList<UnsavedWork> parts_;
};

}  // namespace tarvelo
