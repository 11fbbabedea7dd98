/*
 * Steps a date box by whole days and puts off making its calendar until the user reaches for it.
 * Each step and the state of the arrows start from shownDate, which prefers a whole date still
 * being typed to the stored one. The first weekday waits in firstDayOfWeek_ until event sees a
 * press or a key and has the calendar made.
 */
#include "ui/DayEdit.h"

#include <QCalendarWidget>
#include <QEvent>
#include <QLineEdit>
#include <algorithm>

namespace tarvelo {

DayEdit::DayEdit(QWidget* parent) : QDateEdit(parent), firstDayOfWeek_(locale().firstDayOfWeek()) {}

void DayEdit::setFirstDayOfWeek(Qt::DayOfWeek day) {
    firstDayOfWeek_ = day;
    // calendarWidget() would create the calendar here, so it is not called before makeCalendar has
    // run.
    if (calendarMade_) calendarWidget()->setFirstDayOfWeek(day);
}

void DayEdit::makeCalendar() {
    if (calendarMade_ || !calendarPopup()) return;
    calendarMade_ = true;
    calendarWidget()->setFirstDayOfWeek(firstDayOfWeek_);
}

bool DayEdit::event(QEvent* event) {
    // Every way to the popup (a click on the arrow, F4, Alt+↓) starts with a press or a key.
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress ||
        event->type() == QEvent::MouseButtonDblClick) {
        makeCalendar();
    }
    return QDateEdit::event(event);
}

QDate DayEdit::shownDate() const {
    QString text = lineEdit()->displayText();
    int position = lineEdit()->cursorPosition();
    if (validate(text, position) == QValidator::Acceptable) {
        const QDate typed = dateTimeFromText(text).date();
        if (typed.isValid()) return typed;
    }
    return date();
}

void DayEdit::stepBy(int steps) {
    if (isReadOnly() || steps == 0) return;
    // From 31 January one step up gives 1 February; ten steps up from five days before the maximum
    // stop at the maximum.
    const QDate next = std::clamp(shownDate().addDays(steps), minimumDate(), maximumDate());
    // Read before setDate, which rewrites the text and can move the selection.
    const Section section = currentSection();
    setDate(next);
    // The part that was selected stays selected, as with Qt's own stepping.
    setCurrentSection(section);
    setSelectedSection(section);
}

QAbstractSpinBox::StepEnabled DayEdit::stepEnabled() const {
    if (isReadOnly()) return StepNone;
    const QDate shown = shownDate();
    StepEnabled enabled = StepNone;
    if (shown > minimumDate()) enabled |= StepDownEnabled;
    if (shown < maximumDate()) enabled |= StepUpEnabled;
    return enabled;
}

}  // namespace tarvelo
