#pragma once

#include <QDateEdit>

namespace tarvelo {

// A date box whose arrows step by whole days: ↑/↓, PageUp/PageDown, the wheel and the spin
// arrows move the date one day whichever part of the date is selected, across the ends of
// months and years, within the box's minimum and maximum dates. (A plain QDateEdit steps the
// selected part, so a year left selected made ↓ go back a whole year, and the 31st stayed put.)
class DayEdit : public QDateEdit {
    Q_OBJECT

public:
    explicit DayEdit(QWidget* parent = nullptr);

    void stepBy(int steps) override;

    // The first day of the weeks its popup calendar shows. The calendar itself is made when
    // the user first reaches for it (a press or a key in the box), not with the box: making
    // one loads the style's arrow pictures and lays out a month, which the window's start
    // has no use for.
    void setFirstDayOfWeek(Qt::DayOfWeek day);

protected:
    StepEnabled stepEnabled() const override;
    bool event(QEvent* event) override;

private:
    // The date the text shows: what was typed when it is a whole date (a typed date counts
    // only on Enter while keyboard tracking is off, yet a step goes on from it), else date().
    QDate shownDate() const;
    void makeCalendar();

    Qt::DayOfWeek firstDayOfWeek_ = Qt::Monday;
    bool calendarMade_ = false;
};

}  // namespace tarvelo

using tarvelo::DayEdit;
