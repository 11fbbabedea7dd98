#pragma once

#include <QColor>
#include <QTableWidget>

namespace tarvelo {

// The look every grid of the window shares: no header views (a header is a row of the grid),
// one cell selected at a time, texts wrapped, a cell opened by a double-click or a key.
void giveGridLook(QTableView* view);

// A table of text cells numbered from 0, header rows included: row 0 of the calendar is
// its header, drawn by the grid itself rather than by Qt's header views.
class Grid : public QTableWidget {
    Q_OBJECT

public:
    explicit Grid(QWidget* parent = nullptr);
    using QTableWidget::edit;

    // Empties every cell and forgets the layout.
    void resetGrid();
    void setFixedRows(int rows);
    void setDefaultRowHeight(int pixels);
    void setDefaultColumnWidth(int pixels);

    void setCellText(int row, int column, const QString& text);
    // The cell's text; a cell never written reads as empty.
    QString cellText(int row, int column) const;

    void setTextColour(int row, int column, const QColor& colour);
    void setBackgroundColour(int row, int column, const QColor& colour);
    void setCellFont(int row, int column, const QFont& font);
    void setCellAlignment(int row, int column, Qt::Alignment alignment);
    // What a screen reader says of the cell, where its text alone would not do.
    void setCellSpokenText(int row, int column, const QString& text);
    // The headings a screen reader names the columns and rows by (no header view shows).
    void setHeadings(const QStringList& columns, const QStringList& rows);

protected:
    // Refuses every edit the user asks for (a double-click, a key, QAbstractItemView::edit):
    // the grid only shows what its owner writes.
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;

private:
    QTableWidgetItem* ensureItem(int row, int column);

    int fixedRows_ = 0;
};

}  // namespace tarvelo

using tarvelo::Grid;
