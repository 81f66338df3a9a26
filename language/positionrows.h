#pragma once
#include "language/interfaces.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

// A plain position table in memory: the rows of six cells, header row included. The kdlc
// tool and the tests use it; the reports go to the two handlers (none: nothing shown).
class CPositionRows : public IPositionTable {
public:
    using Row = std::array<std::string, kColumns>;

    // The table of a new program: the header and the one row 0, POS0, x, x, x, x.
    CPositionRows();

    int RowCount() const override { return int(rows_.size()); }
    std::string Cell(int col, int row) const override;
    void SetRowCount(int rows) override;
    void SetCell(int col, int row, const std::string& text) override;
    void ShowPositionError(int code, int row) override;
    void ShowPositionFileError() override;

    // Replaces the data rows (the header stays).
    void SetDataRows(const std::vector<Row>& rows);

    std::function<void(int code, int row)> OnPositionError;
    std::function<void()> OnPositionFileError;

private:
    std::vector<Row> rows_;
};
