/*
 * Builds read-only text tables on QTableWidget, with headings drawn as ordinary cells. The setters
 * get their cell from ensureItem, which makes it on first use, so a cell never written costs
 * nothing. The grid must have its rows and columns before it is styled or written: a fixed row
 * count is remembered, but only cells that exist are dressed as headings.
 */
#include "ui/Grid.h"

#include <QHeaderView>

namespace tarvelo {

void giveGridLook(QTableView* view) {
    view->horizontalHeader()->setVisible(false);
    view->verticalHeader()->setVisible(false);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                          QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    view->setWordWrap(true);
}

Grid::Grid(QWidget* parent) : QTableWidget(parent) {
    giveGridLook(this);
    // The arrows move between the cells; Tab leaves the grid for the next control.
    setTabKeyNavigation(false);
}

void Grid::resetGrid() {
    // Drops the items and the header labels but keeps the dimensions, hence the two zero counts
    // after it.
    clear();
    setRowCount(0);
    setColumnCount(0);
    fixedRows_ = 0;
}

void Grid::setFixedRows(int rows) {
    fixedRows_ = rows;
    for (int r = 0; r < rows && r < rowCount(); ++r) {
        for (int c = 0; c < columnCount(); ++c) {
            QTableWidgetItem* item = ensureItem(r, c);
            // Enabled alone: a heading can be neither selected nor edited.
            item->setFlags(Qt::ItemIsEnabled);
            item->setBackground(palette().color(QPalette::Button));
            // Starts from the grid's own font, so a font given to a heading cell earlier is
            // replaced; set such a font after this call.
            QFont bold = font();
            bold.setBold(true);
            item->setFont(bold);
            item->setTextAlignment(Qt::AlignCenter);
        }
    }
}

void Grid::setDefaultRowHeight(int pixels) {
    // The header holds a section to its minimum size, so the minimum is lowered first: with a
    // minimum of 20, a height of 12 lowers it to 12, while 40 leaves it at 20.
    verticalHeader()->setMinimumSectionSize(qMin(pixels, verticalHeader()->minimumSectionSize()));
    verticalHeader()->setDefaultSectionSize(pixels);
    for (int r = 0; r < rowCount(); ++r) setRowHeight(r, pixels);
}

void Grid::setDefaultColumnWidth(int pixels) {
    horizontalHeader()->setMinimumSectionSize(
        qMin(pixels, horizontalHeader()->minimumSectionSize()));
    horizontalHeader()->setDefaultSectionSize(pixels);
    for (int c = 0; c < columnCount(); ++c) setColumnWidth(c, pixels);
}

void Grid::setCellFont(int row, int column, const QFont& font) {
    if (row < 0 || column < 0 || row >= rowCount() || column >= columnCount()) return;
    ensureItem(row, column)->setFont(font);
}

void Grid::setCellAlignment(int row, int column, Qt::Alignment alignment) {
    if (row < 0 || column < 0 || row >= rowCount() || column >= columnCount()) return;
    ensureItem(row, column)->setTextAlignment(alignment);
}

// The position must lie inside the table, which takes ownership of the new item.
QTableWidgetItem* Grid::ensureItem(int row, int column) {
    QTableWidgetItem* cell = item(row, column);
    if (!cell) {
        cell = new QTableWidgetItem();
        if (row >= fixedRows_)
            cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
        setItem(row, column, cell);
    }
    return cell;
}

void Grid::setCellText(int row, int column, const QString& text) {
    if (row < 0 || column < 0 || row >= rowCount() || column >= columnCount()) return;
    QTableWidgetItem* cell = ensureItem(row, column);
    // Removes a picture left in the cell; its font, colours and alignment stay.
    cell->setData(Qt::DecorationRole, QVariant());
    cell->setText(text);
}

QString Grid::cellText(int row, int column) const {
    // Null for a cell never written or outside the table; reading creates nothing.
    const QTableWidgetItem* cell = item(row, column);
    return cell ? cell->text() : QString();
}

void Grid::setTextColour(int row, int column, const QColor& colour) {
    if (row < 0 || column < 0 || row >= rowCount() || column >= columnCount()) return;
    ensureItem(row, column)->setForeground(colour);
}

void Grid::setBackgroundColour(int row, int column, const QColor& colour) {
    if (row < 0 || column < 0 || row >= rowCount() || column >= columnCount()) return;
    ensureItem(row, column)->setBackground(colour);
}

bool Grid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    // CurrentChanged is let through but is not among the view's edit triggers, so moving between
    // cells opens no editor.
    if (trigger != QAbstractItemView::NoEditTriggers &&
        trigger != QAbstractItemView::CurrentChanged) {
        return false;
    }
    return QTableWidget::edit(index, trigger, event);
}

void Grid::setCellSpokenText(int row, int column, const QString& text) {
    // Kept apart from the text: setCellText leaves it as it was.
    ensureItem(row, column)->setData(Qt::AccessibleTextRole, text);
}

void Grid::setHeadings(const QStringList& columns, const QStringList& rows) {
    // Labels reach only columns and rows that exist, and resetGrid drops them, so call this after
    // sizing.
    setHorizontalHeaderLabels(columns);
    setVerticalHeaderLabels(rows);
}

}  // namespace tarvelo
