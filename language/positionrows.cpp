/*
 * Keeps a position table as a vector of fixed-width string rows with the header at row 0; reads
 * outside the grid give an empty string and writes there are ignored.
 */
#include "language/positionrows.h"

#include "language/positions.h"

CPositionRows::CPositionRows()
{
    // The header goes in first, because ResetToNewTable fills row 1 only.
    rows_.push_back(Row{"Nr", "Name", "M1/X", "M2/Y", "M3/Vel/R", "M4/A"});
    ResetToNewTable(*this);
}

std::string CPositionRows::Cell(int col, int row) const
{
    if (row < 0 || row >= RowCount() || col < 0 || col >= kColumns)
        return {};
    return rows_[size_t(row)][size_t(col)];
}

// A count of 0 or less still keeps the header row.
void CPositionRows::SetRowCount(int rows) { rows_.resize(size_t(std::max(rows, 1))); }

void CPositionRows::SetCell(int col, int row, const std::string& text)
{
    if (row >= 0 && row < RowCount() && col >= 0 && col < kColumns)
        rows_[size_t(row)][size_t(col)] = text;
}

void CPositionRows::ShowPositionError(int code, int row)
{
    if (OnPositionError)
        OnPositionError(code, row);
}

void CPositionRows::ShowPositionFileError()
{
    if (OnPositionFileError)
        OnPositionFileError();
}

void CPositionRows::SetDataRows(const std::vector<Row>& rows)
{
    rows_.resize(1);
    rows_.insert(rows_.end(), rows.begin(), rows.end());
}
