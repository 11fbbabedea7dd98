#pragma once

#include <QObject>
#include <QString>
#include <functional>

#include "data/DateKey.h"
#include "day/DayLedger.h"
#include "day/DayLedgerData.h"
#include "ui/Messages.h"
#include "ui/PanelContext.h"

class QDate;
class QLabel;
class QMenu;
class QPushButton;
class QUndoStack;

namespace tarvelo {

class LedgerTableModel;
class ModelGrid;
class UserFigures;

// The ledger's own controls on the window.
struct LedgerWidgets {
    ModelGrid* grid = nullptr;    // 高级表格
    QLabel* intake = nullptr;     // 标签6
    QLabel* exercise = nullptr;   // 标签7
    QLabel* basal = nullptr;      // 标签9
    QLabel* balance = nullptr;    // 标签8
    QPushButton* save = nullptr;  // 按钮1
    QPushButton* recent = nullptr;  // 常用钮, beside 我的食物库: the recent and frequent items
};

// The day ledger on the window: the grid 高级表格 with its four totals labels and the save
// button. Its model holds the working copy of one user's day, the current day; it is stored
// only by the save.
class LedgerPanel : public QObject {
    Q_OBJECT

public:
    // A day never saved takes the user's energy need from figures, and follows its changes.
    // mealClass names the class a food of the recent list goes under (the highlighted tab's).
    LedgerPanel(const PanelContext& context, const LedgerWidgets& widgets, UserFigures& figures,
                std::function<QString()> mealClass);

    // Shows the stored lines of the logged-in user's current day and its totals. The day's
    // basal figure is the one it was saved with, or for a day never saved the user's daily
    // energy requirement. Lines not yet saved were settled before (the register of unsaved
    // work); any still here are let go.
    void loadLedger();

    // One serving of a catalogue item (食物, or 运动 for an exercise) under the meal class:
    // a new line in the first free row, or one more serving on the item's line.
    void addLedgerLine(const QString& itemName, const QString& mealClass, bool exercise);
    // A food the user has just stored, as one line in the first free row; the user is told
    // when every row is taken.
    void addCustomFoodLine(const QString& name, const QString& quantity, const QString& energy,
                           const QString& mealClass);

    // The line as it was logged before (its grams, energy and portion), under the highlighted
    // class for a food and 运动 for an exercise, as an add does: a new line or a grown one.
    void addRecentLine(const LedgerLine& line);
    // Shows the recent list under its button: what this user logged most, newest first.
    void showRecentList();
    QMenu* recentList() const { return recentList_; }

    // Copies one meal class (every line when mealClass is empty) of another of the user's
    // days into the day shown, as adds; lines that find no room are named in a message.
    void copyFromDay(const QDate& from, const QString& mealClass);
    // Copies the lines shown of one meal class (or all) into another user's same day and
    // stores them there, asking first when that day has stored lines; a save of that day by
    // another program since it was read is asked about (覆盖 / 载入对方的 / 取消). Nothing of
    // theirs is replaced: the lines are added to theirs, within the day's 19 lines.
    void copyToUser(const QString& user, const QString& mealClass);

    // The changes to the lines since the day was loaded, to undo and redo; a save keeps them,
    // another day or user clears them. Undoing changes the lines shown, never the file.
    QUndoStack& undoStack() const { return *undo_; }

    // Sums the lines and rewrites the four labels with the day's basal figure.
    void refreshLedgerTotals();
    // The user's figures were stored anew: a day of theirs never saved takes the new energy
    // need; its lines stay, saved or not.
    void figuresChanged(const QString& user);
    // The basal figure a saved day keeps changed (its weight was corrected): the day shown
    // takes it.
    void dayFigureChanged(const QString& user, const DateKey& day);

    // Stores the lines under the day they were loaded for, with their sums and the basal
    // figure shown. When another program stored that day since it was loaded, the user
    // chooses: store over it, take the stored day instead, or store nothing yet.
    SaveStep saveLedger();
    // What to tell after a failed save: why, and that the lines are still shown.
    QString saveFailedMessage() const;

    // The lines shown, saved or not, and the day's totals.
    const DayLedger& lines() const;
    const DayTotals& totals() const { return totals_; }
    bool hasUnsavedChanges() const { return unsaved_ && !owner_.isEmpty(); }
    // The question before unsaved lines would be dropped, naming their user and day.
    QString unsavedQuestion() const;
    // The lines shown are let go without a save: they are no longer unsaved.
    void discardUnsavedChanges() { setUnsaved(false); }

signals:
    // The lines shown changed (added, edited, removed, loaded), or the day's figure did: the
    // labels follow them. dayBasal is the figure the day's balance is computed with.
    void linesRefreshed(const DayLedger& lines, double dayBasal);

private:
    friend class LinesChange;
    // Puts the lines on the grid as one change that can be undone, named by caption.
    void changeLines(DayLedger lines, const QString& caption);
    // The model already shows the change from before: it is recorded to undo.
    void recordChange(const DayLedger& before, const QString& caption);
    // Undo and redo show these lines.
    void showUndone(const DayLedger& lines);
    void enterPortion(int row, const QString& typed);
    void lineEdited(int row);
    void saveCommand();
    void removeLine(int row, int column);
    // After every change of the lines: they are unsaved, and the labels follow them.
    void linesChanged();
    void setUnsaved(bool unsaved);
    QString loadUser() const;

    PanelContext context_;
    LedgerWidgets ui_;
    UserFigures& figures_;
    LedgerTableModel* lines_ = nullptr;  // owned as a QObject child
    QUndoStack* undo_ = nullptr;         // owned as a QObject child
    QMenu* recentList_ = nullptr;        // owned as a QObject child
    std::function<QString()> mealClass_;
    DayLedger recorded_;  // the lines as the last change left them
    DayTotals totals_;
    double dayBasal_ = 0.0;  // the day's basal figure, kilocalories
    bool daySaved_ = false;  // the day has been saved with that figure
    QString owner_;          // whose lines the model holds; empty while nobody is logged in
    DateKey shownDay_;       // the day they were loaded for
    DayStamp stamp_;         // the stored day as loaded or last saved
    bool unsaved_ = false;
};

}  // namespace tarvelo
