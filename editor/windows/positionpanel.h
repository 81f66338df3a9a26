#pragma once
#include <QString>

class IPositionTable;
class TStringGrid;

// The position table window as the program editor sees it.
class IPositionPanel {
public:
    virtual ~IPositionPanel() = default;
    // The position file of the program; false (after a box that says why) when it cannot
    // be read or written.
    virtual bool SaveToCsv(const QString& path) = 0;
    virtual bool LoadFromCsv(const QString& path) = 0;
    // Deletes one data row of a grid with one fixed row, asking first when confirm is set;
    // the editor's watch grid shares the table's questions and messages.
    virtual void DeleteGridRow(TStringGrid* grid, int row, bool confirm) = 0;
    // The table the editor compiles with: the positions "@name" name and the image sent.
    virtual IPositionTable* PositionTable() = 0;
};
