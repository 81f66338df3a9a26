#pragma once
// Small stand-ins for the editor's document and console, shared by the language tests.
#include "language/compiler.h"
#include "language/positionrows.h"

#include <QStringList>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

class TextSource : public CProgramLines {
public:
    TextSource() = default;
    TextSource(std::initializer_list<std::string> l) : CProgramLines(l) {}
};

class RecordingConsole : public ICompileConsole {
public:
    QStringList lines;
    std::vector<std::pair<int, uint32_t>> colors; // line index, colour
    std::vector<int> marks;
    std::vector<std::pair<int, MarkStyle>> markedWith;
    MarkStyle style = MarkError;
    int clears = 0;

    void AppendLine(const QString& text) override { lines << text; }
    void ColorLastLine(uint32_t bgr) override { colors.emplace_back(int(lines.size()) - 1, bgr); }
    void ClearMarks() override
    {
        ++clears;
        marks.clear();
        markedWith.clear();
    }
    void SetMarkStyle(MarkStyle s) override { style = s; }
    void AddMark(int line) override
    {
        marks.push_back(line);
        markedWith.emplace_back(line, style);
    }
};

// A compiler of its own for each test, with a position table of named rows.
struct CompilerFixture {
    std::unique_ptr<CKdlCompiler> c = std::make_unique<CKdlCompiler>();
    CPositionRows positions;
    RecordingConsole console;
    std::vector<std::pair<int, int>> positionErrors;

    CompilerFixture()
    {
        c->CreateAliasLists();
        c->SetPositionTable(&positions);
        positions.OnPositionError = [this](int code, int row) { positionErrors.emplace_back(code, row); };
    }
    CompileResult Compile(const TextSource& text, bool verbose = true, CompileOptions options = {})
    {
        options.Console = &console;
        return c->CompileProgram(text, verbose, options);
    }
};

std::string Hex(const uint8_t* data, size_t n);
inline std::string Hex(const CompiledInstruction& r) { return Hex(r.data(), r.size()); }
// A program of the lines of text separated by '\n'.
TextSource Program(const std::string& text);
