#pragma once
#include <QStringList>

class IEditorDocument;
class IPositionTable;
struct TCompilerTables;

// What the wizards list besides the vocabulary. GUI-free.

// Where the wizards find the program editor's lists: the variables its last compile knew
// and the position table it compiles with. The studio hands the editor to each wizard; a
// wizard without one lists neither.
class IWizardSources {
public:
    virtual ~IWizardSources() = default;
    virtual const TCompilerTables& Compiled() const = 0;
    virtual const IPositionTable* PositionTable() const = 0;
};

// The label names of the document as the compiler's label scan finds them, in table order
// and bounded like its table (128). The scan runs on a compiler of its own, so the labels,
// variables and aliases that the last compile left stay as they are.
QStringList ScanLabelNames(const IEditorDocument& document);

// The name column of the position table, data rows in grid order, empty names included;
// nothing without a table.
QStringList PositionNameList(const IPositionTable* table);
