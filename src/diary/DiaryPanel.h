#pragma once

#include <QDate>
#include <QObject>
#include <QString>

#include "data/DateKey.h"
#include "ui/PanelContext.h"

namespace tarvelo {

// The diary panel: one day's diary text and weight of the logged-in user, the month
// calendar over them, and the weight box of the main window.
//
// The panel shows the day of the date box 日期框1, the program's one current day: opening
// the panel, picking a day in the calendar and changing the date box all show that day's
// text, weight and ledger lines, and the save and the copy use that day. Only the weight
// box records today's weight, whatever day is shown.
class DiaryPanel : public QObject {
    Q_OBJECT

public:
    explicit DiaryPanel(const PanelContext& context);

    // Opens the panel over the profile panel on the date box's day, read afresh; an edited
    // text is offered for saving first. Needs a logged-in user.
    void open();
    // After a login: the panel shows the new user's day, or closes when nobody is logged in.
    void userChanged();

    // The calendar: header row and empty weeks; then the month of the date filled in.
    void setupCalendarGrid();
    void showCalendarMonth(const QDate& date);
    // 按钮8: shows the calendar on the date box's month, or hides it.
    void toggleCalendar();
    // A double-click on the calendar: the cell's day becomes the current day. Cells that
    // belong to no day of the month do nothing.
    void pickCalendarDay(int row, int column);

    void saveDiaryText();
    // Records the weight box's weight as today's weight.
    void recordWeight();
    void copyDiary();
    // Adds a day summary to the end of the diary text, after a line break.
    void appendToDiary(const QString& summary);

signals:
    // The panel is about to show a day: the diary grid is filled before the text and weight.
    void opening();
    // Today's weight was stored: the figures that depend on the latest weight are due.
    void weightRecorded();

private:
    // Fills the text, the weight and the diary grid with the date box's day of the
    // logged-in user.
    void showDay();
    void showCalendar(bool show);
    void dateChanged(const QDate& date);
    // Offers to save an edited diary text before it would be replaced; false when it was
    // neither saved nor let go.
    void settleUnsavedText();
    bool storeText();

    PanelContext context_;
    QString owner_;     // whose day the text box holds
    DateKey shownDay_;  // and which day
};

}  // namespace tarvelo
