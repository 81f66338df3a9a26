#pragma once
// The wizards and pickers, created once for the test program as the start-up creates them,
// an in-memory document, a position table, and a stand-in for the modal loop.
#include "editor/core/editordocument.h"
#include "editor/core/wizardsources.h"
#include "language/compiler.h"
#include "language/interfaces.h"

#include <QDialog>
#include <QList>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

class CMemoryDocument : public IEditorDocument {
public:
    CMemoryDocument() = default;
    explicit CMemoryDocument(QStringList lines)
        : Lines(std::move(lines))
    {
    }
    QStringList Lines;
    int Caret = 0;
    int LineCount() const override { return int(Lines.size()); }
    QString LineText(int index) const override { return Lines.value(index); }
    void InsertLine(int index, const QString& text) override { Lines.insert(index, text); }
    int CaretLine() const override { return Caret; }
};

// A grid of positions: row 0 the header, then one row per name with zero values.
class CPositionGrid : public IPositionTable {
public:
    explicit CPositionGrid(const QStringList& names = {});
    std::vector<std::vector<std::string>> Cells; // [row][col]
    int RowCount() const override { return int(Cells.size()); }
    std::string Cell(int col, int row) const override { return Cells[size_t(row)][size_t(col)]; }
    void SetRowCount(int rows) override { Cells.resize(size_t(rows), std::vector<std::string>(kColumns)); }
    void SetCell(int col, int row, const std::string& text) override { Cells[size_t(row)][size_t(col)] = text; }
    void ShowPositionError(int, int) override {}
    void ShowPositionFileError() override {}
};

// While alive, every modal showing shows the dialog (its show handler runs), lets the
// action work on it (set controls, click a button, press a key) and returns the result
// the dialog ended with; a dialog still open afterwards is closed with its close box.
class ModalDriver {
public:
    using Action = std::function<void(QDialog&)>;
    explicit ModalDriver(Action action);
    ~ModalDriver();
    int Shown = 0;

private:
    Action action_;
};

// Clicks the dialog's insert button (or the picker's OK).
void ClickOk(QDialog& d);
void PressEsc(QDialog& d);

// The program editor as the wizards see it: what its last compile left and its position
// table. Every wizard of the test program lists from the one WizardSources().
class CWizardSources : public IWizardSources {
public:
    TCompilerTables Tables;
    const IPositionTable* Positions = nullptr;
    const TCompilerTables& Compiled() const override { return Tables; }
    const IPositionTable* PositionTable() const override { return Positions; }
};
CWizardSources& WizardSources();

// Sets the editor's variable table for one test and restores an empty one after.
class ScopedVariables {
public:
    explicit ScopedVariables(const QStringList& names);
    ~ScopedVariables();
};
QList<QWidget*> AllWizards(); // the 19 wizards and the register picker
