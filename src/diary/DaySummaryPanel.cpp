/*
 * Keeps a working copy of a day's ledger lines in a table and turns what is left of them into
 * diary text. showDay loads the lines and the basal figure, clicks in the delete column thin them
 * out, and buildDaySummary emits the text through daySummaryMade. showDay has to come first: until
 * then the basal figure is 0.
 */
#include "diary/DaySummaryPanel.h"

#include <QPushButton>

#include "data/Session.h"
#include "day/LedgerTableModel.h"
#include "day/NutrientData.h"
#include "ui/ModelGrid.h"

namespace tarvelo {

namespace {
// The quantity column is wide enough for its header "(克/分钟)".
const QList<int> kColumnWidths = {50, 98, 62, 50, 40};
}  // namespace

DaySummaryPanel::DaySummaryPanel(const PanelContext& context, const DaySummaryWidgets& widgets)
    : QObject(context.window),
      context_(context),
      ui_(widgets),
      lines_(new LedgerTableModel(false, this)) {
    showLedgerModel(ui_.grid, lines_, kColumnWidths);
    connect(ui_.grid, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& cell) { removeLine(cell.row(), cell.column()); });
    connect(ui_.summary, &QPushButton::clicked, this, &DaySummaryPanel::buildDaySummary);
}

void DaySummaryPanel::showDay(const DayLedger& lines, double basal) {
    // Loading again replaces the lines, so earlier removals last until the next showDay.
    lines_->loadLines(lines);
    basal_ = basal;
}

void DaySummaryPanel::setGridVisible(bool visible) {
    ui_.grid->setVisible(visible);
}

void DaySummaryPanel::removeLine(int row, int column) {
    if (column == LedgerTableModel::kDeleteColumn) lines_->removeLineAt(row);
}

void DaySummaryPanel::buildDaySummary() {
    const bool loggedIn = context_.session.loggedIn();
    const double basal = loggedIn ? basal_ : 0.0;
    // After the energy, the day's nutrients against the user's goals for that day: the
    // defaults follow the day's own need.
    const NutrientGoals goals = loggedIn
                                    ? dayNutrientGoals(context_.db, context_.session.user(), basal)
                                    : defaultNutrientGoals(0);
    // Balance and nutrients are both computed from the table's remaining lines, so a dropped line
    // counts in neither.
    emit daySummaryMade(composeDaySummary(lines_->lines(), basal).text +
                        nutrientSummaryLine(loadDayNutrients(context_.db, lines_->lines()), goals));
}

}  // namespace tarvelo
