#pragma once
#include <QString>
#include <QStringList>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The three seams between the compiler and the windows that use it. The program editor
// and the position table window implement them; tests and the kdlc tool have their own.
// All text the compiler reads is 8-bit Windows-1250 (a non-ASCII letter is one byte).

// The program text: one statement a line, line 0 first.
class IProgramSource {
public:
    virtual ~IProgramSource() = default;
    virtual int LineCount() const = 0;
    // Line i (0 <= i < LineCount()) without its line end.
    virtual std::string Line(int i) const = 0;
    // Line i as a view valid until buffer or the text changes; a text held as 8-bit lines
    // gives its own line without a copy.
    virtual std::string_view LineView(int i, std::string& buffer) const
    {
        buffer = Line(i);
        return buffer;
    }
};

// Where a compile reports: the editor's console (lines with a background colour) and the
// marks on the editor's lines.
class ICompileConsole {
public:
    // The two looks of marked lines: a compile error, or the breakpoint shown again after
    // a clean compile.
    enum MarkStyle {
        MarkError, // glyph "ID_error", line background kMarkErrorBg
        MarkPause, // glyph "ID_pause", line background kMarkPauseBg
    };
    static constexpr uint32_t kMarkErrorBg = 0x6F6FFF; // 0xBBGGRR
    static constexpr uint32_t kMarkPauseBg = 0xF0CAA6;

    virtual ~ICompileConsole() = default;
    virtual void AppendLine(const QString& text) = 0;
    // Gives the line appended last the background colour bgr (0xBBGGRR).
    virtual void ColorLastLine(uint32_t bgr) = 0;
    virtual void ClearMarks() = 0;
    virtual void SetMarkStyle(MarkStyle style) = 0;
    // Line counts from 0 and lies within the program text.
    virtual void AddMark(int line) = 0;
    // A text of the program editor's table (IDS_82, IDS_84 to IDS_88) in the active
    // language; the default gives the English texts.
    virtual QString EditorText(const char* key) const;
};

// The position table as the position table window's grid holds it: row 0 is the header,
// data row r (1 .. RowCount() - 1) is position r - 1; column 0 "Nr", 1 the name,
// 2 to 5 the values M1/X, M2/Y, M3/Vel/R, M4/A. Cells are Windows-1250 text.
class IPositionTable {
public:
    static constexpr int kColumns = 6;

    virtual ~IPositionTable() = default;
    virtual int RowCount() const = 0;
    virtual std::string Cell(int col, int row) const = 0;
    virtual void SetRowCount(int rows) = 0;
    virtual void SetCell(int col, int row, const std::string& text) = 0;
    // The reports the window shows in a message box: the result of a failed row check
    // (code 1 or 35 to 38, the grid row), and a position file that did not load whole.
    virtual void ShowPositionError(int code, int row) = 0;
    virtual void ShowPositionFileError() = 0;
};

// A program text held as its lines (the kdlc tool, a checksum of a text kept elsewhere).
class CProgramLines : public IProgramSource {
public:
    CProgramLines() = default;
    explicit CProgramLines(std::vector<std::string> lines) : Lines(std::move(lines)) {}
    std::vector<std::string> Lines;
    int LineCount() const override { return int(Lines.size()); }
    std::string Line(int i) const override { return Lines[size_t(i)]; }
    std::string_view LineView(int i, std::string&) const override { return Lines[size_t(i)]; }
};

// A console that keeps its lines and ignores colours and marks.
class CConsoleLines : public ICompileConsole {
public:
    QStringList Lines;
    void AppendLine(const QString& text) override { Lines << text; }
    void ColorLastLine(uint32_t) override {}
    void ClearMarks() override {}
    void SetMarkStyle(MarkStyle) override {}
    void AddMark(int) override {}
};
