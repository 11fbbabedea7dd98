#pragma once

#include <QObject>
#include <QString>

#include "day/DayLedger.h"
#include "ui/PanelContext.h"

class QPushButton;

namespace tarvelo {

class LedgerTableModel;
class ModelGrid;

// The day summary's own controls, on the diary panel.
struct DaySummaryWidgets {
    ModelGrid* grid = nullptr;       // 日记_高级表格
    QPushButton* summary = nullptr;  // 按钮9 复制到日记框
};

// The day's ledger a second time, on the diary panel, and the day summary made from it:
// the user may drop lines from the summary with their delete icon, which never touches the
// stored ledger.
class DaySummaryPanel : public QObject {
    Q_OBJECT

public:
    DaySummaryPanel(const PanelContext& context, const DaySummaryWidgets& widgets);

    // Shows the lines of the day the ledger shows, saved or not, and takes the day's basal
    // figure for the summary's balance.
    void showDay(const DayLedger& lines, double basal);
    // The grid goes while the calendar stands over it.
    void setGridVisible(bool visible);

    // 按钮9: the lines and totals as text for the diary, with the day's basal figure.
    void buildDaySummary();

signals:
    void daySummaryMade(const QString& summary);

private:
    void removeLine(int row, int column);

    PanelContext context_;
    DaySummaryWidgets ui_;
    LedgerTableModel* lines_ = nullptr;  // owned as a QObject child
    double basal_ = 0.0;
};

}  // namespace tarvelo
