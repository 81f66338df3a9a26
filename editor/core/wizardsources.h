#pragma once
#include <QStringList>

class IEditorDocument;
class IPositionTable;

// What the wizards list besides the vocabulary. GUI-free.

// The label names of the document as the compiler's label scan finds them, in table order
// and bounded like its table (128). The scan runs on a compiler of its own, so the labels,
// variables and aliases that the last compile left stay as they are.
QStringList ScanLabelNames(const IEditorDocument& document);

// The name column of the position table, data rows in grid order, empty names included;
// nothing without a table.
QStringList PositionNameList(const IPositionTable* table);
