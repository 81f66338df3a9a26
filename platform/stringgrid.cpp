/*
 * Maps grid coordinates, where row 0 is the header, onto a table whose own rows lie below it: grid
 * row r is table row r - 1. Growing the grid or changing the fixed columns runs ApplyFixed, which
 * creates absent items and sets whether they can be edited.
 */
#include "platform/stringgrid.h"

#include <QHeaderView>

TStringGrid::TStringGrid(QWidget* parent)
    : QTableWidget(parent)
{
    verticalHeader()->setVisible(false);
    horizontalHeader()->setHighlightSections(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setRowCount(1);
}

void TStringGrid::SetColCount(int count)
{
    const int old = columnCount();
    setColumnCount(count);
    // SetCell relies on each column having a header item.
    for (int c = old; c < count; ++c)
        setHorizontalHeaderItem(c, new QTableWidgetItem);
    for (int r = 1; r < RowCount(); ++r)
        ApplyFixed(r);
}

void TStringGrid::SetRowCount(int count)
{
    const int old = RowCount();
    // The header counts as a row: 5 gives 4 table rows, while 0 or 1 still gives one.
    setRowCount(qMax(count, 2) - 1);
    for (int r = old; r < RowCount(); ++r)
        ApplyFixed(r);
}

void TStringGrid::SetFixedCols(int count)
{
    fixedCols_ = count;
    for (int r = 1; r < RowCount(); ++r)
        ApplyFixed(r);
}

QString TStringGrid::Cell(int col, int row) const
{
    if (col < 0 || col >= columnCount() || row < 0 || row >= RowCount())
        return QString();
    const QTableWidgetItem* it = row == 0 ? horizontalHeaderItem(col) : item(row - 1, col);
    return it ? it->text() : QString();
}

void TStringGrid::SetCell(int col, int row, const QString& text)
{
    if (col < 0 || col >= columnCount() || row < 0 || row >= RowCount())
        return;
    if (row == 0) {
        horizontalHeaderItem(col)->setText(text);
        return;
    }
    ApplyFixed(row);
    item(row - 1, col)->setText(text);
}

void TStringGrid::ApplyFixed(int row)
{
    for (int c = 0; c < columnCount(); ++c) {
        QTableWidgetItem* it = item(row - 1, c);
        if (!it) {
            it = new QTableWidgetItem;
            setItem(row - 1, c, it);
        }
        const Qt::ItemFlags editable = c < fixedCols_ ? Qt::NoItemFlags : Qt::ItemIsEditable;
        // Only the edit flag changes, so fixed cells can still be selected.
        it->setFlags((it->flags() & ~Qt::ItemIsEditable) | editable);
    }
}
