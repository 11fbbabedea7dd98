#pragma once

#include <QObject>
#include <QString>

#include "data/DateKey.h"
#include "day/DayLedger.h"
#include "day/DayLedgerData.h"
#include "ui/Messages.h"
#include "ui/PanelContext.h"

class QLabel;
class QPushButton;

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
};

// The day ledger on the window: the grid 高级表格 with its four totals labels and the save
// button. Its model holds the working copy of one user's day, the current day; it is stored
// only by the save.
class LedgerPanel : public QObject {
    Q_OBJECT

public:
    // A day never saved takes the user's energy need from figures, and follows its changes.
    LedgerPanel(const PanelContext& context, const LedgerWidgets& widgets, UserFigures& figures);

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
    DayTotals totals_;
    double dayBasal_ = 0.0;  // the day's basal figure, kilocalories
    bool daySaved_ = false;  // the day has been saved with that figure
    QString owner_;          // whose lines the model holds; empty while nobody is logged in
    DateKey shownDay_;       // the day they were loaded for
    DayStamp stamp_;         // the stored day as loaded or last saved
    bool unsaved_ = false;
};

}  // namespace tarvelo
