#pragma once

#include <QObject>
#include <QPixmap>
#include <QString>

#include "data/DateKey.h"
#include "ledger/Ledger.h"
#include "ledger/LedgerData.h"
#include "ui/PanelContext.h"

class QDate;
class QTableWidgetItem;

namespace tarvelo {

class Grid;

// The day ledger on the window: the grid 高级表格 with its four totals labels and the save
// button, and the diary panel's copy 日记_高级表格. The grid is the working copy of one
// user's day, the day of the date box 日期框1; it is stored only by the save.
class LedgerPanel : public QObject {
    Q_OBJECT

public:
    explicit LedgerPanel(const PanelContext& context);

    // Rebuilds 高级表格 from the stored lines of the logged-in user's day in the date box,
    // and shows the totals with the daily energy requirement as the basal figure. Lines not
    // yet saved are offered for saving first.
    void loadLedger();
    // Rebuilds 日记_高级表格 from the same stored lines; no totals.
    void loadDiaryLedger();

    // One serving of a catalogue item (食物, or 运动 for an exercise) under the meal class:
    // a new line in the first free row, or one more serving on the item's line.
    void addLedgerLine(const QString& itemName, const QString& mealClass, bool exercise);
    // A food the user has just stored, as one line in the first free row; the user is told
    // when every row is taken.
    void addCustomFoodLine(const QString& name, const QString& quantity, const QString& energy,
                           const QString& mealClass);

    // Sums the grid's lines, reads the user's basal figure and rewrites the four labels.
    // The weight record calls it with the energy requirement once the new figures are stored.
    void refreshLedgerTotals(BasalFigure figure);

    // Stores the grid's lines under the day they were loaded for, with the sums of those
    // lines and the basal figure shown; false when nothing was stored.
    bool saveLedger();

    // 按钮9: the diary grid's lines and totals as text for the diary, with the user's basal
    // metabolic rate in 标签9. The stored ledger and the main grid are not touched.
    void buildDaySummary();

    const DayTotals& totals() const { return totals_; }
    bool hasUnsavedChanges() const { return unsaved_; }

signals:
    void daySummaryMade(const QString& summary);

private:
    void saveCommand();
    // Asks whether lines not yet saved are to be saved before the grid is rebuilt.
    void settleUnsavedLines();
    bool mayEdit(int row, int column) const;
    void removeLine(int row, int column);
    // A click on a line's delete icon in the diary grid drops it from the summary's lines.
    void removeDiaryLine(int row, int column);
    void cellEdited(QTableWidgetItem* cell);
    // After every change of the lines: they are unsaved, and the labels follow them.
    void linesChanged();

    DayLedger shownLines() const;
    void showLines(Grid* grid, const DayLedger& day);
    QString loadUser() const;

    PanelContext context_;
    QPixmap deleteIcon_;
    DayTotals totals_;
    BasalFigure basalFigure_ = BasalFigure::EnergyRequirement;
    QString owner_;     // whose lines the grid holds; empty while nobody is logged in
    DateKey shownDay_;  // the day they were loaded for
    bool unsaved_ = false;
};

}  // namespace tarvelo
