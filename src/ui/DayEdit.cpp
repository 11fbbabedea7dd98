/*
 * Steps a date box by whole days, counted from the date in the text rather than the last one set.
 * stepBy() and stepEnabled() both start from shownDate(), so the arrows match what a step would
 * do.
 */
#include "ui/DayEdit.h"

#include <QLineEdit>
#include <algorithm>

namespace tarvelo {

DayEdit::DayEdit(QWidget* parent) : QDateEdit(parent) {}

QDate DayEdit::shownDate() const {
    // validate() takes both by reference and may change them, hence the local copies.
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
    // Clamping shortens a step that is too long: ten days on from 25 March, with a maximum of 31
    // March, gives the 31st.
    const QDate next = std::clamp(shownDate().addDays(steps), minimumDate(), maximumDate());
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
