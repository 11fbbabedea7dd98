/*
 * Turns a chart's points into text in two ways: a window-modal grid to read point by point, and
 * one Chinese sentence for a screen reader. Both work from the same PointsTable, whose column 0
 * holds the point's label and whose later columns hold figures already written as text. The
 * sentence parses those figures back into numbers only to find the lowest and highest, and quotes
 * the cells as they stand.
 */
#include "ui/PointsTable.h"

#include <QDialog>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "data/Numbers.h"

namespace tarvelo {

QString pointFigure(double value) {
    return figureText(value);
}

void openPointsTable(QWidget* chart, const PointsTable& table) {
    auto* dialog = new QDialog(chart->window());
    dialog->setObjectName(QStringLiteral("pointsTable"));
    // The dialog frees itself when closed and takes its children, the grid and the button, with
    // it, so no pointer to it is kept here.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(table.title + QStringLiteral(" 数据表"));
    auto* grid = new QTableWidget(static_cast<int>(table.rows.size()),
                                  static_cast<int>(table.headings.size()), dialog);
    grid->setObjectName(QStringLiteral("pointsGrid"));
    grid->setAccessibleName(table.title + QStringLiteral(" 数据表"));
    grid->setHorizontalHeaderLabels(table.headings);
    grid->verticalHeader()->setVisible(false);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab then leaves the grid for the button instead of stepping through every cell; the arrow
    // keys still move between cells.
    grid->setTabKeyNavigation(false);
    for (int r = 0; r < table.rows.size(); ++r) {
        // A row longer than the headings is cut; a shorter one leaves its last cells empty.
        for (int c = 0; c < table.rows[r].size() && c < table.headings.size(); ++c) {
            auto* cell = new QTableWidgetItem(table.rows[r][c]);
            cell->setTextAlignment(c == 0 ? Qt::AlignLeft | Qt::AlignVCenter
                                          : Qt::AlignRight | Qt::AlignVCenter);
            grid->setItem(r, c, cell);
        }
    }
    grid->resizeColumnsToContents();
    grid->horizontalHeader()->setStretchLastSection(true);
    if (grid->rowCount() > 0) grid->setCurrentCell(0, 0);
    auto* close = new QPushButton(QStringLiteral("关闭"), dialog);
    QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(grid);
    layout->addWidget(close, 0, Qt::AlignRight);
    dialog->resize(std::max(360, grid->horizontalHeader()->length() + 60), 420);
    // Over the chart's window, the keys in the table; back to the chart once it closes.
    dialog->setWindowModality(Qt::WindowModal);
    dialog->show();
    dialog->activateWindow();
    grid->setFocus(Qt::OtherFocusReason);
}

QString describePoints(const PointsTable& table) {
    if (table.rows.isEmpty()) return QStringLiteral("没有数据。");
    QStringList parts;
    parts << QStringLiteral("共%1个点，从%2到%3")
                 .arg(table.rows.size())
                 .arg(table.rows.first().value(0), table.rows.last().value(0));
    for (int c = 1; c < table.headings.size(); ++c) {
        int low = 0;
        int high = 0;
        QList<double> values;
        for (const QStringList& row : table.rows) values << textToNumber(row.value(c));
        // Strict comparisons keep the first of equal values: 60, 58, 58, 61 gives low = 1 and high
        // = 3.
        for (int i = 1; i < values.size(); ++i) {
            if (values[i] < values[low]) low = i;
            if (values[i] > values[high]) high = i;
        }
        parts << QStringLiteral("%1：最低%2（%3），最高%4（%5），最后%6")
                     .arg(table.headings[c], table.rows[low].value(c), table.rows[low].value(0),
                          table.rows[high].value(c), table.rows[high].value(0),
                          table.rows.last().value(c));
    }
    return parts.join(QStringLiteral("；")) + QStringLiteral("。按回车键打开数据表。");
}

}  // namespace tarvelo
