#pragma once
#include <QString>

// The program editor's document as the writing aids see it: whole lines, counted from 0.
// The editor window implements it over its text view; tests use a list of lines.
class IEditorDocument {
public:
    virtual ~IEditorDocument() = default;
    virtual int LineCount() const = 0;
    virtual QString LineText(int index) const = 0;
    // The text becomes a new line in front of line `index`, which moves down with every line
    // after it; index == LineCount() appends it as the new last line (the whole text of an
    // empty document). Caret and selection stay where they are.
    virtual void InsertLine(int index, const QString& text) = 0;
    // Index of the line that holds the caret.
    virtual int CaretLine() const = 0;
};
