#pragma once

#include <QDate>
#include <QObject>
#include <QString>

#include "data/DateKey.h"
#include "ui/Messages.h"
#include "ui/PanelContext.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace tarvelo {

class Grid;
class UserFigures;

// The diary's own controls: those of the diary panel and the weight box of the main window.
struct DiaryWidgets {
    QPlainTextEdit* text = nullptr;         // 日记_编辑框
    QLineEdit* weight = nullptr;            // 体重_编辑框
    Grid* calendar = nullptr;               // 高级表格_日历
    QPushButton* calendarButton = nullptr;  // 按钮8
    QPushButton* save = nullptr;            // 按钮7
    QPushButton* copy = nullptr;            // 按钮10
    QLabel* weightCaption = nullptr;        // 标签16
    QLabel* textCaption = nullptr;          // 标签17
    // The weight box.
    QPushButton* openWeightBox = nullptr;   // 按钮15
    QGroupBox* weightBox = nullptr;         // 记录体重_分组框4
    QLabel* weightBoxCaption = nullptr;     // 体重_标签
    QLineEdit* weightEntry = nullptr;       // 编辑框7
    QLabel* weightBoxUnit = nullptr;        // 体重_标签1
    QPushButton* recordWeight = nullptr;    // 按钮13
    QPushButton* closeWeightBox = nullptr;  // 按钮14
};

// The diary panel: one day's diary text and weight of the logged-in user, the month
// calendar over them, and the weight box of the main window.
//
// The panel shows the current day (the date box's): opening the panel, picking a day in
// the calendar and a change of the current day all show that day's text and weight, and the
// save, the copy and the weight box act on that day.
class DiaryPanel : public QObject {
    Q_OBJECT

public:
    // A weight recorded for a saved day carries the day's basal figure, which figures gives.
    DiaryPanel(const PanelContext& context, const DiaryWidgets& widgets,
               const UserFigures& figures);

    // Opens the panel on the current day, read afresh; an edited text is offered for saving
    // first. Needs a logged-in user.
    void open();
    // After a login: the panel, the calendar and the weight box show the new user's day, or
    // the panel closes when nobody is logged in.
    void userChanged();
    // The current day has changed: an open panel and an open calendar follow it.
    void dayChanged(const QDate& date);

    // The calendar: header row and empty weeks; then the month of the date filled in.
    void setupCalendarGrid();
    void showCalendarMonth(const QDate& date);
    // 按钮8: shows the calendar on the current day's month, or hides it.
    void toggleCalendar();
    // A double-click on the calendar: the cell's day becomes the current day. Cells that
    // belong to no day of the month do nothing.
    void pickCalendarDay(int row, int column);

    void saveDiaryText();
    // Opens the weight box on the current day, with the weight stored for it to correct.
    void openWeightBox();
    // Records the weight box's weight as the weight of the day the box shows, and says how
    // that went; an emptied box takes a stored weight away, after a question. False when
    // nothing was recorded (the user was told why).
    bool recordWeight();
    // The same without the word of success: Cancelled when the weight cannot be recorded as
    // typed (the user was told why) or the user put it off.
    SaveStep storeWeight();
    // Whether the open weight box holds a weight typed and not yet recorded, and the question
    // before it would be dropped.
    bool hasUnrecordedWeight() const;
    QString unrecordedWeightQuestion() const;
    void copyDiary();
    // Adds a day summary to the end of the diary text, after a line break.
    void appendToDiary(const QString& summary);

signals:
    // The panel is about to show the user's day: its ledger lines are due before the text
    // and the weight.
    void showingDay(const QString& user, const DateKey& day);
    // The calendar now stands over the panel's lower part, or has gone.
    void calendarShown(bool shown);
    // The user picked another day in the calendar: it is to become the current day.
    void dayPicked(const QDate& date);
    // A day's weight was stored or removed: the figures that depend on the latest weight are
    // due.
    void weightRecorded(const QString& user, const DateKey& day);

public:
    // Whether the text box holds text typed since it was loaded or saved.
    bool hasUnsavedText() const;
    // The question before that text would be dropped, naming its user and day.
    QString unsavedQuestion() const;
    // Stores the text under its user and day. When another program stored another text for
    // that day since it was read, the user chooses: store over it, take the stored text
    // instead, or store nothing yet.
    SaveStep storeText();
    // What to tell after a failed save: why, and that the text is still shown.
    QString saveFailedMessage() const;
    // The text is let go without a save: it is no longer unsaved.
    void discardUnsavedText();

protected:
    // The diary text: Tab leaves it, Ctrl+Tab types a tab character.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool isOpen() const;
    // Fills the text and the weight with the current day of the logged-in user.
    void showDay();
    void showCalendar(bool show);
    // The weight box's caption and weight follow the current day and user.
    void fillWeightBox();
    // A weight of the user's day was stored or removed (empty): the diary panel and the
    // calendar show it if they show that day.
    void showRecordedWeight(const QString& user, const QDate& date, const QString& weight);

    PanelContext context_;
    DiaryWidgets ui_;
    const UserFigures& figures_;
    QString owner_;       // whose day the text box holds
    DateKey shownDay_;    // and which day
    QString storedText_;  // the day's text as read or last saved
    // Whose weight of which day the weight box shows.
    QString weightBoxUser_;
    QDate weightBoxDay_;
    QString weightBoxStored_;  // the weight stored for them as the box read it or last recorded
    int unsavedText_ = -1;     // the text's place in the register of unsaved work
};

}  // namespace tarvelo
