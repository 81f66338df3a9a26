#pragma once
#include "editor/windows/positionpanel.h"
#include "language/positions.h"
#include "platform/formbase.h"
#include "platform/textfile.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QPushButton;
class IPositionTableEditor;
class TFPosPanel;
class TStringGrid;

// The position grid as the compiler's position table: the grid's cells are the one store
// of the table (cells are Windows-1250 text on this side).
class CPosGridTable : public IPositionTable {
public:
    CPosGridTable(TStringGrid* grid, TFPosPanel* panel)
        : grid_(grid)
        , panel_(panel)
    {
    }
    int RowCount() const override;
    std::string Cell(int col, int row) const override;
    void SetRowCount(int rows) override;
    void SetCell(int col, int row, const std::string& text) override;
    void ShowPositionError(int code, int row) override;
    void ShowPositionFileError() override;

private:
    TStringGrid* grid_;
    TFPosPanel* panel_;
};

// The position table of the program being edited: one row per named target point.
class TFPosPanel : public TForm<QDialog>, public IPositionPanel {
    Q_OBJECT
public:
    explicit TFPosPanel(QWidget* parent = nullptr);
    ~TFPosPanel() override;

    void FormCreate() override;

    // The program editor whose positions these are, handed over once it exists.
    void SetEditor(IPositionTableEditor* editor) { editor_ = editor; }

    void AddPosition(const POS* templ);
    // Deletes one data row of a grid with one fixed row (the position grid, the editor's
    // watch grid); the boxes take their texts from this window's table.
    void DeleteGridRow(TStringGrid* grid, int row, bool confirm) override;
    void ClearPositions();
    void ShowPositionError(int code, int row);

    void Bit_AddPosClick();
    void Btn_DeletePosClick();
    void Btn_ClearPosTableClick();
    void Btn_AddPosToEditorClick();
    void StringGrid_PosKeyPress(QChar key);
    void StringGrid_PosMouseDown(int col, int row);

    // The position file of the program; false (and a box with the path and the reason)
    // when the file cannot be read or written. A file written over keeps its encoding and
    // line ends; a new one is written as a new position file.
    bool SaveToCsv(const QString& path) override;
    bool LoadFromCsv(const QString& path) override;

    IPositionTable& Table() { return *table_; }
    // The grid as the editor compiles with it.
    IPositionTable* PositionTable() override { return table_.get(); }

    QGroupBox* GroupBox1;
    QPushButton* Btn_AddPosToEditor;
    QPushButton* Bit_AddPos;
    QPushButton* Btn_DeletePos;
    QPushButton* Btn_ClearPosTable;
    TStringGrid* StringGrid_Pos;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QPushButton* Btn_LoadPos;
    QPushButton* BitBtn1;

    int NameCounter = 0;
    int ErrorCol = 255, ErrorRow = 255;
    int SelectedCol = -1, SelectedRow = -1;
    int CheckedRow = 1, CheckedCol = 1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Renumber();
    // The row check of an Enter or a click, with its report.
    void CheckRow(int row);
    std::unique_ptr<CPosGridTable> table_;
    IPositionTableEditor* editor_ = nullptr;
};

extern TFPosPanel* FPosPanel;
