#pragma once

#include <QDate>
#include <QDialog>
#include <QStringList>
#include <memory>

namespace Ui {
class CopyDialog;
}

namespace tarvelo {

// What a copy of lines takes: one meal class or the whole day, and either from another of the
// user's days into the day shown, or from the day shown into another user's same day.
struct CopyChoice {
    QString mealClass;  // empty: the whole day
    bool toOtherUser = false;
    QDate from;    // the day copied from, when not to another user
    QString user;  // the user copied to, when to another user
};

// Asks for a CopyChoice; the day copied from starts at the day before the one shown.
class CopyDialog : public QDialog {
    Q_OBJECT

public:
    // otherUsers: the users a copy may go to (every user but the one logged in).
    CopyDialog(const QDate& shownDay, const QStringList& otherUsers, QWidget* parent = nullptr);
    ~CopyDialog() override;
    Ui::CopyDialog& form() { return *ui_; }

    CopyChoice choice() const;

private:
    std::unique_ptr<Ui::CopyDialog> ui_;
};

}  // namespace tarvelo
