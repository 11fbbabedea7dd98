#include "diary/DiaryPanel.h"

#include <QGroupBox>
#include <QPlainTextEdit>
#include <QTextCursor>

#include "data/Clock.h"
#include "data/Database.h"
#include "data/Session.h"
#include "diary/Calendar.h"
#include "diary/DiaryData.h"
#include "diary/DiaryDay.h"
#include "ui/Colours.h"
#include "ui/Grid.h"
#include "ui/Services.h"
#include "ui_MainWindow.h"

namespace tarvelo {

namespace {

const QColor kDayText = fromColorRef(0xFFFFFF);
const QColor kDayBackground = fromColorRef(0x808080);
const QColor kContentBackground = fromColorRef(0xFFFFFF);

}  // namespace

DiaryPanel::DiaryPanel(const PanelContext& context) : QObject(context.window), context_(context) {
    Ui::MainWindow& ui = context_.form;
    connect(ui.按钮8, &QPushButton::clicked, this, &DiaryPanel::toggleCalendar);
    // A double-click or Enter on a cell picks its day.
    connect(ui.高级表格_日历, &QAbstractItemView::activated, this,
            [this](const QModelIndex& cell) { pickCalendarDay(cell.row(), cell.column()); });
    connect(ui.按钮7, &QPushButton::clicked, this, &DiaryPanel::saveDiaryText);
    connect(ui.按钮10, &QPushButton::clicked, this, &DiaryPanel::copyDiary);
    connect(ui.按钮15, &QPushButton::clicked, ui.记录体重_分组框4, [&ui] {
        ui.记录体重_分组框4->show();
        ui.记录体重_分组框4->raise();
        ui.编辑框7->setFocus();
    });
    connect(ui.按钮14, &QPushButton::clicked, ui.记录体重_分组框4, &QWidget::hide);
    connect(ui.按钮13, &QPushButton::clicked, this, &DiaryPanel::recordWeight);
    connect(ui.编辑框7, &QLineEdit::returnPressed, this, &DiaryPanel::recordWeight);
    connect(ui.日期框1, &QDateEdit::dateChanged, this, &DiaryPanel::dateChanged);
    setupCalendarGrid();
}

// ---------------------------------------------------------------- the day shown

void DiaryPanel::open() {
    Ui::MainWindow& ui = context_.form;
    if (!context_.session.loggedIn()) {
        showMessage(context_.window, QStringLiteral("请先登陆本系统"));
        return;
    }
    ui.信息_分组框->hide();
    ui.日记_分组框->move(8, 80);
    ui.日记_分组框->show();
    ui.日记_分组框->raise();
    settleUnsavedText();
    showDay();
}

void DiaryPanel::userChanged() {
    Ui::MainWindow& ui = context_.form;
    if (ui.日记_分组框->isHidden()) return;
    settleUnsavedText();
    if (context_.session.loggedIn()) {
        showDay();
    } else {
        ui.日记_分组框->hide();
    }
}

void DiaryPanel::showDay() {
    Ui::MainWindow& ui = context_.form;
    const QString user = context_.session.user();
    const DateKey day = toDateKey(ui.日期框1->date());
    emit opening();
    const DiaryDay row = loadDiaryDay(context_.db, user, day).value_or(DiaryDay{});
    ui.日记_编辑框->setPlainText(row.text);
    ui.日记_编辑框->document()->setModified(false);
    ui.体重_编辑框->setText(row.weight);
    owner_ = user;
    shownDay_ = day;
}

void DiaryPanel::dateChanged(const QDate& date) {
    // A hidden calendar is filled when it is shown.
    if (!context_.form.高级表格_日历->isHidden()) showCalendarMonth(date);
    if (context_.form.日记_分组框->isHidden()) return;
    settleUnsavedText();
    showDay();
}

void DiaryPanel::settleUnsavedText() {
    QPlainTextEdit* box = context_.form.日记_编辑框;
    while (box->document()->isModified() && !owner_.isEmpty()) {
        const QString question = QStringLiteral("%1的日记还没有保存，是否先保存？").arg(shownDay_);
        if (!askSaveFirst(context_.window, question)) return;
        if (storeText()) return;
        showMessage(context_.window, QStringLiteral("保存失败"));  // and ask again
    }
}

// ---------------------------------------------------------------- the calendar

void DiaryPanel::setupCalendarGrid() {
    Grid* grid = context_.form.高级表格_日历;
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
}

void DiaryPanel::showCalendarMonth(const QDate& date) {
    Grid* grid = context_.form.高级表格_日历;
    setupCalendarGrid();
    const CalendarMonth month(date);
    const DiaryMonth rows =
        context_.session.loggedIn()
            ? loadDiaryMonth(context_.db, context_.session.user(), month.year(), month.month())
            : DiaryMonth();

    QFont dayFont = grid->font();
    dayFont.setBold(true);
    for (const CalendarDayCells& cells : calendarMonthCells(month, rows)) {
        const GridCell& day = cells.place.dayCell;
        grid->setCellText(day.row, day.column, cells.texts.dayText);
        grid->setTextColour(day.row, day.column, kDayText);
        grid->setBackgroundColour(day.row, day.column, kDayBackground);
        grid->setCellFont(day.row, day.column, dayFont);
        grid->setCellAlignment(day.row, day.column, Qt::AlignLeft | Qt::AlignVCenter);

        const GridCell& content = cells.place.contentCell;
        grid->setCellText(content.row, content.column, cells.texts.contentText);
        grid->setBackgroundColour(content.row, content.column, kContentBackground);
        grid->setCellAlignment(content.row, content.column, Qt::AlignLeft | Qt::AlignTop);
        // The keyboard starts on the date box's day: arrows move, Enter picks.
        if (cells.place.day == date.day()) grid->setCurrentCell(day.row, day.column);
    }
}

void DiaryPanel::toggleCalendar() {
    const bool show = context_.form.高级表格_日历->isHidden();
    showCalendar(show);
    if (show) showCalendarMonth(context_.form.日期框1->date());
}

void DiaryPanel::showCalendar(bool show) {
    Ui::MainWindow& ui = context_.form;
    // The day's ledger grid reaches above the calendar's top edge: it goes while the
    // calendar stands over it.
    ui.日记_高级表格->setVisible(!show);
    ui.高级表格_日历->setVisible(show);
    if (show) {
        ui.高级表格_日历->raise();
        ui.高级表格_日历->setFocus();
    }
}

void DiaryPanel::pickCalendarDay(int row, int column) {
    Ui::MainWindow& ui = context_.form;
    const std::optional<QDate> day = CalendarMonth(ui.日期框1->date()).dayAt(row, column);
    if (!day) return;
    showCalendar(false);
    if (*day != ui.日期框1->date()) {
        ui.日期框1->setDate(*day);  // the date change shows the day
    } else {
        settleUnsavedText();
        showDay();
    }
    ui.日记_编辑框->setFocus();
}

// ---------------------------------------------------------------- text and weight

bool DiaryPanel::storeText() {
    QPlainTextEdit* box = context_.form.日记_编辑框;
    if (owner_.isEmpty() || !storeDiaryText(context_.db, owner_, shownDay_, box->toPlainText()))
        return false;
    box->document()->setModified(false);
    return true;
}

void DiaryPanel::saveDiaryText() {
    showMessage(context_.window,
                storeText() ? QStringLiteral("保存成功") : QStringLiteral("保存失败"));
}

void DiaryPanel::recordWeight() {
    Ui::MainWindow& ui = context_.form;
    if (!context_.session.loggedIn()) {
        showMessage(context_.window, QStringLiteral("请先登陆"));
        return;
    }
    const QString typed = ui.编辑框7->text();
    if (const std::optional<QString> problem = weightProblem(typed)) {
        showMessage(context_.window, *problem);
        ui.编辑框7->setFocus();
        return;
    }
    const QString user = context_.session.user();
    const DateKey today = toDateKey(clock::today());
    if (!storeDayWeight(context_.db, user, today, typed)) {
        showMessage(context_.window, QStringLiteral("记录失败"));
        return;
    }
    emit weightRecorded();
    if (!ui.日记_分组框->isHidden() && owner_ == user && shownDay_ == today)
        ui.体重_编辑框->setText(weightText(typed));
    if (!ui.高级表格_日历->isHidden()) showCalendarMonth(ui.日期框1->date());
    showMessage(context_.window, QStringLiteral("记录成功"));
    ui.记录体重_分组框4->hide();
}

void DiaryPanel::copyDiary() {
    Ui::MainWindow& ui = context_.form;
    putOnClipboard(diaryClipboardText(fromDateKey(shownDay_), ui.日记_编辑框->toPlainText()));
    showMessage(context_.window, QStringLiteral("已复制剪辑板"));
}

void DiaryPanel::appendToDiary(const QString& summary) {
    QPlainTextEdit* box = context_.form.日记_编辑框;
    // Through the cursor, so that an undo takes the summary back out.
    QTextCursor end(box->document());
    end.movePosition(QTextCursor::End);
    end.insertText(QStringLiteral("\n") + summary);
    box->setTextCursor(end);
}

}  // namespace tarvelo
