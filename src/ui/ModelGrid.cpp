/*
 * Lets callers address a table view by plain row and column numbers and turns a bare Delete into a
 * signal. Without a model the counts are 0, the text is empty and setting the current cell does
 * nothing.
 */
#include "ui/ModelGrid.h"

#include <QHeaderView>
#include <QKeyEvent>

#include "ui/Grid.h"

namespace tarvelo {

ModelGrid::ModelGrid(QWidget* parent) : QTableView(parent) {
    giveGridLook(this);
    setTabKeyNavigation(false);
}

void ModelGrid::keyPressEvent(QKeyEvent* event) {
    // Shift+Delete, Delete inside an open editor and Delete with no current cell take the view's
    // normal path.
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier &&
        state() != EditingState && currentIndex().isValid()) {
        emit deletePressed(currentIndex());
        return;
    }
    QTableView::keyPressEvent(event);
}

void ModelGrid::setRowHeights(int pixels) {
    QHeaderView* rows = verticalHeader();
    // The header clamps heights to its minimum, so that is lowered first, never raised: with a
    // minimum of 20, asking for 16 makes it 16.
    rows->setMinimumSectionSize(qMin(pixels, rows->minimumSectionSize()));
    rows->setDefaultSectionSize(pixels);
    for (int r = 0; r < rowCount(); ++r) setRowHeight(r, pixels);
}

void ModelGrid::setColumnWidths(const QList<int>& pixels) {
    for (int c = 0; c < pixels.size(); ++c) setColumnWidth(c, pixels[c]);
}

int ModelGrid::rowCount() const {
    return model() ? model()->rowCount() : 0;
}

int ModelGrid::columnCount() const {
    return model() ? model()->columnCount() : 0;
}

QString ModelGrid::cellText(int row, int column) const {
    return model() ? model()->index(row, column).data(Qt::DisplayRole).toString() : QString();
}

void ModelGrid::setCurrentCell(int row, int column) {
    if (model()) setCurrentIndex(model()->index(row, column));
}

}  // namespace tarvelo
