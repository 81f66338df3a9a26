#pragma once
#include <QTableWidget>

// A grid of text cells addressed as (column, row). Row 0 is the fixed header row, shown as
// the table's header so that it stays in view; the leading fixed columns are not edited.
class TStringGrid : public QTableWidget {
public:
    explicit TStringGrid(QWidget* parent = nullptr);

    int ColCount() const { return columnCount(); }
    void SetColCount(int count);
    // Rows including the header row; a grid keeps at least one row below the header.
    int RowCount() const { return rowCount() + 1; }
    void SetRowCount(int count);
    int FixedCols() const { return fixedCols_; }
    void SetFixedCols(int count);

    QString Cell(int col, int row) const;
    void SetCell(int col, int row, const QString& text);
    void SetColWidth(int col, int width) { setColumnWidth(col, width); }

private:
    void ApplyFixed(int row);
    int fixedCols_ = 0;
};
