/*
 * Shows one user's diary text and weight for a day, a month calendar to pick the day from, and a
 * box for entering a weight, and stores what was typed. The text and the weight box each remember
 * the user and day they were filled for, and a save writes to those, as the current day may
 * already be changing. Each also keeps the stored value it was filled with, which a save hands
 * over so that another program's change is noticed. Both join the register of unsaved work: edits
 * must be settled there before showDay or fillWeightBox replaces them.
 */
#include "diary/DiaryPanel.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>

#include "data/Clock.h"
#include "data/Database.h"
#include "data/Session.h"
#include "data/WriteFailure.h"
#include "diary/Calendar.h"
#include "diary/DiaryData.h"
#include "diary/DiaryDay.h"
#include "profile/UserFigures.h"
#include "ui/Clipboard.h"
#include "ui/Colours.h"
#include "ui/Controls.h"
#include "ui/Fonts.h"
#include "ui/Grid.h"
#include "ui/Messages.h"
#include "ui/UnsavedWork.h"
#include "ui/Views.h"

namespace tarvelo {

namespace {

const QColor kDayText = Qt::white;
const QColor kDayBackground = Qt::darkGray;  // #808080
const QColor kContentBackground = Qt::white;
// Days after today: paler, and what is stored for one of them in red, so that a weight saved
// under a wrong clock is seen for what it is.
const QColor kFutureDayText(0x40, 0x40, 0x40);
const QColor kFutureDayBackground(0xd8, 0xd8, 0xd8);
const QColor kFutureContentBackground(0xf0, 0xf0, 0xf0);
const QColor kFutureContentText(0xc0, 0x00, 0x00);

}  // namespace

// insertPlainText puts the tab at the cursor and counts as an edit, so the text becomes unsaved.
// Returning true ends the key press here; otherwise the editor would handle the same key as well.
// The modifiers are compared as a whole: Ctrl together with another modifier is passed on.
bool DiaryPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui_.text && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab && key->modifiers() == Qt::ControlModifier) {
            ui_.text->insertPlainText(QStringLiteral("\t"));
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

DiaryPanel::DiaryPanel(const PanelContext& context, const DiaryWidgets& widgets,
                       const UserFigures& figures)
    : QObject(context.window), context_(context), ui_(widgets), figures_(figures) {
    setFormFont({ui_.textCaption}, formFace("SimSun", 16));
    setFormFont({ui_.weightCaption, ui_.weightBoxCaption, ui_.weightBoxUnit},
                formFace("SimSun", 14));
    // The casts give the braced list one element type; a list of three different pointer types
    // would not compile in a range-for.
    for (QWidget* w :
         {static_cast<QWidget*>(ui_.weightBox), static_cast<QWidget*>(ui_.weightBoxCaption),
          static_cast<QWidget*>(ui_.weightBoxUnit)}) {
        setBackground(w, Qt::white);
    }
    connect(ui_.calendarButton, &QPushButton::clicked, this, &DiaryPanel::toggleCalendar);
    // A double-click or Enter on a cell picks its day.
    connect(ui_.calendar, &QAbstractItemView::activated, this,
            [this](const QModelIndex& cell) { pickCalendarDay(cell.row(), cell.column()); });
    connect(ui_.save, &QPushButton::clicked, this, &DiaryPanel::saveDiaryText);
    connect(ui_.copy, &QPushButton::clicked, this, &DiaryPanel::copyDiary);
    connect(ui_.openWeightBox, &QPushButton::clicked, this, &DiaryPanel::openWeightBox);
    // Closing only hides the box. hasUnrecordedWeight looks at an open box alone, so a weight
    // typed and not recorded is let go without a question, and the next openWeightBox fills in the
    // stored one.
    connect(ui_.closeWeightBox, &QPushButton::clicked, ui_.weightBox, &QWidget::hide);
    connect(ui_.recordWeight, &QPushButton::clicked, this, &DiaryPanel::recordWeight);
    connect(ui_.weightEntry, &QLineEdit::returnPressed, this, &DiaryPanel::recordWeight);
    // An open weight box stays on top of whichever panel the toolbar brings up after it.
    connect(&context_.views, &Views::raised, this, [this] {
        if (!ui_.weightBox->isHidden()) ui_.weightBox->raise();
    });
    ui_.text->installEventFilter(this);
    // The calendar stands over the text and its buttons: they are out of Tab's and a screen
    // reader's reach while it shows.
    markAsCovering(ui_.calendar);
    setupCalendarGrid();
    // The place in the register is kept for the text only: open and pickCalendarDay settle the
    // text by itself, without asking about a weight.
    unsavedText_ = context_.unsaved.join(
        {QStringLiteral("日记"), true, [this] { return hasUnsavedText(); },
         [this] { return unsavedQuestion(); }, [this] { return storeText(); },
         [this] { return saveFailedMessage(); }, [this] { discardUnsavedText(); }});
    // Letting a weight go just clears the entry's modified flag, which is what hasUnrecordedWeight
    // reads; the typed figure stays in the box until the next fill.
    context_.unsaved.join(
        {QStringLiteral("体重"), true, [this] { return hasUnrecordedWeight(); },
         [this] { return unrecordedWeightQuestion(); }, [this] { return storeWeight(); },
         [this] { return failedBecause(QStringLiteral("记录失败"), context_.db.writeProblem()); },
         [this] { ui_.weightEntry->setModified(false); }});
}

// ---------------------------------------------------------------- the day shown

bool DiaryPanel::isOpen() const {
    // The charts stand over the open panel.
    const View view = context_.views.current();
    return view == View::Diary || view == View::Charts;
}

// The edited text is settled before showDay, which replaces the box's content and moves owner_ and
// shownDay_ on. The other way round, the edits would be gone before the question about them.
void DiaryPanel::open() {
    if (!context_.session.loggedIn()) {
        showMessage(context_.window, QStringLiteral("请先登陆本系统"));
        return;
    }
    context_.views.show(View::Diary);
    context_.unsaved.settleOne(unsavedText_);
    showDay();
}

void DiaryPanel::userChanged() {
    // Whatever is open tells of the new user: nothing of the previous one stays on screen.
    // What the previous user typed was settled before the login.
    if (!ui_.calendar->isHidden()) showCalendarMonth(context_.currentDay());
    // The weight box belongs to the main window and can be up while another panel shows, so it is
    // refilled before the isOpen test, as the calendar is.
    if (!ui_.weightBox->isHidden()) fillWeightBox();
    if (!isOpen()) return;
    if (context_.session.loggedIn()) {
        showDay();
    } else {
        context_.views.show(View::Calculator);
    }
}

void DiaryPanel::showDay() {
    const QString user = context_.session.user();
    const QDate date = context_.currentDay();
    const DateKey day = toDateKey(date);
    // Receivers run before the row is read, so a value they store for this day is already in what
    // is shown below.
    emit showingDay(user, day);
    const DiaryDay row = loadDiaryDay(context_.db, user, day).value_or(DiaryDay{});
    ui_.text->setPlainText(row.text);
    // Cleared after the fill, so that hasUnsavedText counts only what is typed from here on.
    ui_.text->document()->setModified(false);
    // The weight is the day's: its caption names the day unless it is today.
    const QString caption = dayWeightCaption(date, clock::today());
    ui_.weightCaption->setText(caption);
    // The accessible name swaps the caption's closing colon for the unit: "3月1日体重:" becomes
    // "3月1日体重（公斤）".
    ui_.weight->setAccessibleName(caption.chopped(1) + QStringLiteral("（公斤）"));
    ui_.weight->setText(row.weight);
    // These three change together with the box's content. A save writes to owner_ and shownDay_
    // and compares with storedText_, so a text shown without moving them on would be stored under
    // the wrong day. A day without a row leaves storedText_ empty.
    owner_ = user;
    shownDay_ = day;
    storedText_ = row.text;
}

// The date serves the calendar only; fillWeightBox and showDay ask the context, so the context's
// current day must already be the new one when this is called.
void DiaryPanel::dayChanged(const QDate& date) {
    // A hidden calendar is filled when it is shown. What was typed for the day before was
    // settled before the day changed.
    if (!ui_.calendar->isHidden()) showCalendarMonth(date);
    if (!ui_.weightBox->isHidden()) fillWeightBox();
    if (!isOpen()) return;
    showDay();
}

// Text typed while the box holds nobody's day has nowhere to be stored and is not asked about. The
// document drops its modified flag when undo leads back to the loaded or saved state, so such a
// text needs no question either.
bool DiaryPanel::hasUnsavedText() const {
    return ui_.text->document()->isModified() && !owner_.isEmpty();
}

QString DiaryPanel::unsavedQuestion() const {
    // Names the user and day the text was loaded for, since the question may come while the
    // current ones are changing.
    return QStringLiteral("“%1”%2的日记还没有保存，是否先保存？").arg(owner_, shownDay_);
}

void DiaryPanel::discardUnsavedText() {
    ui_.text->document()->setModified(false);
}

// ---------------------------------------------------------------- the calendar

void DiaryPanel::setupCalendarGrid() {
    // Row 0 holds the headings; after it the odd rows are day rows and the even ones their
    // content. The default height is that of the day rows, so only rows 2, 4, 6 and so on get
    // another. showCalendarMonth runs this before each fill and writes only the cells of real
    // days, so whatever an earlier month left in the others has to go here.
    Grid* grid = ui_.calendar;
    grid->resetGrid();
    grid->setColumnCount(kCalendarColumns);
    grid->setRowCount(kCalendarRows);
    grid->setDefaultColumnWidth(kCalendarColumnWidth);
    grid->setDefaultRowHeight(kCalendarDayRowHeight);
    for (int c = 0; c < kCalendarColumns; ++c) grid->setCellText(0, c, calendarHeaderTexts()[c]);
    grid->setFixedRows(1);
    grid->setRowHeight(0, kCalendarHeaderRowHeight);
    for (int r = 2; r < kCalendarRows; r += 2) grid->setRowHeight(r, kCalendarContentRowHeight);
    grid->setRowHidden(kCalendarRows - 1, true);  // never filled
    QStringList columns;
    for (const QString& text : calendarHeaderTexts()) columns << text;
    QStringList rows;
    for (int r = 0; r < kCalendarRows; ++r) rows << calendarRowHeading(r);
    grid->setHeadings(columns, rows);
}

// Reads the month's rows anew on each call, so a call after a store shows the change. With nobody
// logged in the map is empty and the days are laid out without stored data. The date chooses the
// month and also the cell the keyboard starts on.
void DiaryPanel::showCalendarMonth(const QDate& date) {
    Grid* grid = ui_.calendar;
    setupCalendarGrid();
    const CalendarMonth month(date);
    const DiaryMonth rows =
        context_.session.loggedIn()
            ? loadDiaryMonth(context_.db, context_.session.user(), month.year(), month.month())
            : DiaryMonth();

    QFont dayFont = grid->font();
    dayFont.setBold(true);
    for (const CalendarDayCells& cells : calendarMonthCells(month, rows, clock::today())) {
        const bool future = cells.afterToday;
        const GridCell& day = cells.place.dayCell;
        grid->setCellText(day.row, day.column, cells.texts.dayText);
        grid->setTextColour(day.row, day.column, future ? kFutureDayText : kDayText);
        grid->setBackgroundColour(day.row, day.column,
                                  future ? kFutureDayBackground : kDayBackground);
        grid->setCellFont(day.row, day.column, dayFont);
        grid->setCellAlignment(day.row, day.column, Qt::AlignLeft | Qt::AlignVCenter);

        const GridCell& content = cells.place.contentCell;
        grid->setCellText(content.row, content.column, cells.texts.contentText);
        grid->setBackgroundColour(content.row, content.column,
                                  future ? kFutureContentBackground : kContentBackground);
        if (future && cells.holdsData)
            grid->setTextColour(content.row, content.column, kFutureContentText);
        grid->setCellAlignment(content.row, content.column, Qt::AlignLeft | Qt::AlignTop);
        // Both cells of a day get the same spoken text, so a screen reader tells the whole day
        // whichever of the two the cursor is on.
        const QString spoken = calendarSpokenText(month, cells);
        grid->setCellSpokenText(day.row, day.column, spoken);
        grid->setCellSpokenText(content.row, content.column, spoken);
        // The keyboard starts on the date box's day: arrows move, Enter picks.
        if (cells.place.day == date.day()) grid->setCurrentCell(day.row, day.column);
    }
}

void DiaryPanel::toggleCalendar() {
    const bool show = ui_.calendar->isHidden();
    showCalendar(show);
    // Filled each time it comes up, because the other methods leave a hidden calendar alone and it
    // may still hold an older month or another user's days.
    if (show) showCalendarMonth(context_.currentDay());
}

void DiaryPanel::showCalendar(bool show) {
    // The day's ledger grid reaches above the calendar's top edge: it goes while the
    // calendar stands over it.
    emit calendarShown(show);
    ui_.calendar->setVisible(show);
    if (show) {
        ui_.calendar->raise();
        ui_.calendar->setFocus();
    }
}

// Row and column are read against the current day's month, so the calendar on screen must be
// showing that month; the fills on opening, login and day change see to it.
void DiaryPanel::pickCalendarDay(int row, int column) {
    const QDate current = context_.currentDay();
    const std::optional<QDate> day = CalendarMonth(current).dayAt(row, column);
    if (!day) return;
    showCalendar(false);
    if (*day != current) {
        emit dayPicked(*day);  // the change of the current day shows the day
    } else {
        // Picking the day already current brings no change of day, so nothing else would settle
        // the text and show it again.
        context_.unsaved.settleOne(unsavedText_);
        showDay();
    }
    ui_.text->setFocus();
}

// ---------------------------------------------------------------- text and weight

SaveStep DiaryPanel::storeText() {
    // saveAskingOverOthers works with three callbacks: the first stores the box's text against
    // storedText_, the second reads what the database holds now, the third takes that stored text
    // in place of the typed one.
    QPlainTextEdit* box = ui_.text;
    if (owner_.isEmpty()) return SaveStep::Failed;
    const SaveStep step = saveAskingOverOthers(
        context_.window, QStringLiteral("“%1”%2的日记").arg(owner_, shownDay_), storedText_,
        [&] {
            return storeDiaryTextOver(context_.db, owner_, shownDay_, box->toPlainText(),
                                      storedText_);
        },
        [&] { return loadDiaryDay(context_.db, owner_, shownDay_).value_or(DiaryDay{}).text; },
        [&](const QString&) {
            // The edits are let go first, so that nothing run by showDay, such as a receiver of
            // showingDay, finds them still unsaved.
            discardUnsavedText();
            showDay();
        });
    // After Failed or Cancelled the flag stays, so the text still counts as unsaved and is asked
    // about again.
    if (step == SaveStep::Stored) box->document()->setModified(false);
    return step;
}

QString DiaryPanel::saveFailedMessage() const {
    return unsavedWorkMessage(QStringLiteral("保存失败"), context_.db.writeProblem(),
                              QStringLiteral("日记"));
}

void DiaryPanel::saveDiaryText() {
    // The failure message goes in as a function because it reads writeProblem. As a finished
    // string it might be built before storeText had run, since C++ leaves the order of arguments
    // open.
    tellSaveStep(context_.window, storeText(), [this] { return saveFailedMessage(); });
}

void DiaryPanel::openWeightBox() {
    fillWeightBox();
    ui_.weightBox->show();
    ui_.weightBox->raise();
    ui_.weightEntry->setFocus();
    ui_.weightEntry->selectAll();
}

bool DiaryPanel::hasUnrecordedWeight() const {
    // Typed by the user (a fill is no edit) and not yet recorded.
    return !ui_.weightBox->isHidden() && ui_.weightEntry->isModified() && !weightBoxUser_.isEmpty();
}

QString DiaryPanel::unrecordedWeightQuestion() const {
    return QStringLiteral("“%1”%2的体重还没有保存，是否先保存？")
        .arg(weightBoxUser_, toDateKey(weightBoxDay_));
}

// With nobody logged in the user and the stored weight become empty; the empty user makes
// hasUnrecordedWeight false and storeWeight refuse. weightBoxStored_ is both the text offered for
// correction and the value the next save compares with.
void DiaryPanel::fillWeightBox() {
    const QDate day = context_.currentDay();
    weightBoxUser_ = context_.session.loggedIn() ? context_.session.user() : QString();
    weightBoxDay_ = day;
    ui_.weightBoxCaption->setText(weightBoxCaption(day));
    ui_.weightEntry->setAccessibleName(weightBoxCaption(day).chopped(1) +
                                       QStringLiteral("（公斤）"));
    weightBoxStored_ = context_.session.loggedIn()
                           ? loadDiaryDay(context_.db, context_.session.user(), toDateKey(day))
                                 .value_or(DiaryDay{})
                                 .weight
                           : QString();
    ui_.weightEntry->setText(weightBoxStored_);
}

bool DiaryPanel::recordWeight() {
    // Removal and date are read before the save, as receivers of weightRecorded run inside it and
    // could refill the box.
    const bool removal = ui_.weightEntry->text().trimmed().isEmpty();
    const QDate date = weightBoxDay_;
    const SaveStep step = storeWeight();
    if (step == SaveStep::Failed) {
        showMessage(context_.window,
                    failedBecause(QStringLiteral("记录失败"), context_.db.writeProblem()));
    }
    // On any other outcome the box stays open, so the weight can be corrected or tried again.
    if (step != SaveStep::Stored) return false;
    showMessage(context_.window, removal ? QStringLiteral("已删除%1的体重").arg(toDateKey(date))
                                         : QStringLiteral("记录成功"));
    ui_.weightBox->hide();
    return true;
}

SaveStep DiaryPanel::storeWeight() {
    // Cancelled rather than Failed, because the user has just been told why; on Failed
    // recordWeight would add a second message from writeProblem.
    if (!context_.session.loggedIn() || weightBoxUser_.isEmpty()) {
        showMessage(context_.window, QStringLiteral("请先登陆"));
        return SaveStep::Cancelled;
    }
    // The box's own user and day: the day may just be changing.
    const QString user = weightBoxUser_;
    const QDate date = weightBoxDay_;
    const DateKey day = toDateKey(date);
    const QString typed = ui_.weightEntry->text();
    // An empty entry means removal only where a weight is stored. With "60.5" stored, emptying the
    // box leads to the question below; with nothing stored, the empty entry goes to weightProblem
    // and is refused as no positive number.
    const bool removal = typed.trimmed().isEmpty() && !weightBoxStored_.isEmpty();
    if (removal) {
        const QString question =
            QStringLiteral("删除“%1”%2的体重记录（%3公斤）吗？").arg(user, day, weightBoxStored_);
        const QString remove = QStringLiteral("删除");
        if (askChoice(context_.window, question, {remove, QStringLiteral("取消")}) != remove)
            return SaveStep::Cancelled;
    } else if (const std::optional<QString> problem = weightProblem(typed)) {
        showMessage(context_.window, *problem);
        ui_.weightEntry->setFocus();
        return SaveStep::Cancelled;
    }
    // The store callback passes a function for the basal figure, since a saved day's figure
    // depends on the weight recorded for it. A removal passes an empty weight.
    const SaveStep step = saveAskingOverOthers(
        context_.window, QStringLiteral("“%1”%2的体重").arg(user, day), weightBoxStored_,
        [&] {
            return storeDayWeightOver(
                context_.db, user, day, removal ? QString() : typed, weightBoxStored_,
                [&](const QString& weight) { return figures_.dayFigureAt(user, day, weight); });
        },
        [&] { return loadDiaryDay(context_.db, user, day).value_or(DiaryDay{}).weight; },
        [&](const QString& theirs) {
            // Their weight becomes the value the next save compares with, and nothing in the box
            // counts as typed any more.
            weightBoxStored_ = theirs;
            ui_.weightEntry->setText(theirs);
            ui_.weightEntry->setModified(false);
            showRecordedWeight(user, date, theirs);
        });
    // When the stored weight was taken instead, the callback above has already shown it; what
    // follows is for a weight written here.
    if (step != SaveStep::Stored) return step;
    ui_.weightEntry->setModified(false);
    emit weightRecorded(user, day);
    showRecordedWeight(user, date, weightBoxStored_);
    return step;
}

void DiaryPanel::showRecordedWeight(const QString& user, const QDate& date, const QString& weight) {
    // Sets the weight field alone instead of calling showDay, which would replace a diary text
    // still being edited. The box may hold another user or day than the panel, hence the
    // comparison of both.
    if (isOpen() && owner_ == user && shownDay_ == toDateKey(date)) ui_.weight->setText(weight);
    if (!ui_.calendar->isHidden()) showCalendarMonth(date);
}

void DiaryPanel::copyDiary() {
    // Copies the text as it stands in the box, edits not yet saved included.
    putOnClipboard(diaryClipboardText(fromDateKey(shownDay_), ui_.text->toPlainText()));
    showMessage(context_.window, QStringLiteral("已复制剪辑板"));
}

void DiaryPanel::appendToDiary(const QString& summary) {
    QPlainTextEdit* box = ui_.text;
    // Through the cursor, so that an undo takes the summary back out.
    QTextCursor end(box->document());
    // The insertion marks the document as modified, so the summary is unsaved until the text is
    // stored. In an empty diary it follows an empty first line.
    end.movePosition(QTextCursor::End);
    end.insertText(QStringLiteral("\n") + summary);
    box->setTextCursor(end);
}

}  // namespace tarvelo
