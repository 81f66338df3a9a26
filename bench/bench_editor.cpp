// The program editor with the largest program (10000 lines, 1000 records): opening it in the
// editor's window as the user sees it (read, decoded, laid into the view and painted),
// loading it into a bare text view, highlighting all of it, compiling it with the console
// report, and one keystroke typed into the shown window (the key, the text's change and the
// repaint), each against a plain read of the same file measured in the same run (counter
// "ratio"; the keystroke also in microseconds). Each figure is the median of 5 repetitions.
#include "editor/windows/kdxview.h"
#include "editor/windows/positionpanel.h"
#include "editor/core/programfile.h"
#include "editor/windows/tfkdxprog.h"
#include "language/compiler.h"
#include "language/positionrows.h"
#include "platform/msgbox.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include "benchmain.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>

namespace {

QByteArray LargestProgramBytes()
{
    QStringList l;
    l << QStringLiteral("// The largest program: every table full") << QStringLiteral("#SPEED 250");
    int records = 0;
    auto add = [&](const QString& line) {
        l << line;
        ++records;
    };
    for (int v = 0; v < kMaxVariables; ++v)
        add(QStringLiteral("SET V%1 = %1.5").arg(v));
    for (int k = 0; k < kMaxLabels && records < kMaxRecords; ++k) {
        l << QStringLiteral("L%1:").arg(k) << QStringLiteral("/* block %1 */").arg(k);
        add(QStringLiteral("IF V%1 >= SPEED").arg(k));
        add(QStringLiteral("  MOVEPTP @P%1").arg(k % kMaxPositions));
        add(QStringLiteral("ELSE"));
        add(QStringLiteral("  SET V%1 = V%1 + 1").arg(k));
        add(QStringLiteral("ENDIF"));
        add(QStringLiteral("VABS M%1 $R%2").arg(1 + k % 4).arg(k));
    }
    while (records < kMaxRecords - 2) {
        add(QStringLiteral("WHILE IN1 = 1"));
        add(QStringLiteral("ENDWHILE"));
    }
    add(QStringLiteral("JUMP L0"));
    add(QStringLiteral("END"));
    while (l.size() < kMaxSourceLines)
        l << (l.size() % 2 ? QString() : QStringLiteral("   // comment line to fill the text up to its limit"));
    ProgramFileFormat f;
    return EncodeProgram(l, &f);
}

struct Fixture {
    QTemporaryDir dir;
    QString path;
    CPositionRows positions;
    Fixture()
    {
        path = dir.filePath(QStringLiteral("largest.prg"));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(LargestProgramBytes());
        std::vector<CPositionRows::Row> rows;
        for (int i = 0; i < kMaxPositions; ++i)
            rows.push_back({std::to_string(i), "P" + std::to_string(i), "1.5", "x", "x", "0"});
        positions.SetDataRows(rows);
    }
};

Fixture& Fix()
{
    static Fixture f;
    return f;
}

// The position table window as the editor sees it, holding the fixture's positions.
class BenchPositionPanel : public IPositionPanel {
public:
    bool SaveToCsv(const QString&) override { return true; }
    bool LoadFromCsv(const QString&) override { return true; }
    void DeleteGridRow(TStringGrid*, int, bool) override {}
    IPositionTable* PositionTable() override { return &Fix().positions; }
};

// The baseline: the file read whole, every byte touched.
size_t PlainRead(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    const QByteArray b = f.readAll();
    size_t sum = 0;
    for (char c : b)
        sum += uchar(c);
    return sum;
}

double BaselineNs()
{
    constexpr int kRounds = 30;
    const auto start = std::chrono::steady_clock::now();
    for (int r = 0; r < kRounds; ++r)
        benchmark::DoNotOptimize(PlainRead(Fix().path));
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / kRounds;
}

template <class F>
void Measure(benchmark::State& state, F&& step)
{
    const double baseline = BaselineNs();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        step();
    const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count()
                      / double(state.iterations());
    state.counters["baseline_us"] = baseline / 1000.0;
    state.counters["ratio"] = ns / baseline;
}

void BM_PlainReadBaseline(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(PlainRead(Fix().path));
}

void BM_LoadIntoView(benchmark::State& state)
{
    TKdxEditView view;
    Measure(state, [&] {
        QStringList lines;
        ProgramFileFormat format;
        ReadProgramFile(Fix().path, &lines, &format, nullptr);
        view.SetLines(lines);
    });
    if (view.lines() != kMaxSourceLines)
        state.SkipWithError("the program did not load whole");
}

void BM_HighlightAll(benchmark::State& state)
{
    TKdxEditView view;
    QStringList lines;
    ProgramFileFormat format;
    ReadProgramFile(Fix().path, &lines, &format, nullptr);
    view.SetLines(lines);
    Measure(state, [&] {
        view.SendScintilla(QsciScintillaBase::SCI_CLEARDOCUMENTSTYLE);
        view.SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0L, -1L);
    });
}

// The editor's window, shown and painted once, as the user has it open.
TFKdxProg& ShownEditor()
{
    static TFKdxProg* editor = [] {
        auto* e = new TFKdxProg;
        e->resize(1000, 700);
        e->show();
        QApplication::processEvents();
        return e;
    }();
    return *editor;
}

TKdxEditView* EditorView(TFKdxProg& editor) { return editor.findChild<TKdxEditView*>(); }

void BM_OpenInShownWindow(benchmark::State& state)
{
    SetMessageBoxHook([](const MessageBoxRequest&) { return IDOK; });
    TFKdxProg& editor = ShownEditor();
    Measure(state, [&] {
        editor.LoadProgram(Fix().path);
        editor.repaint();
    });
    if (!EditorView(editor) || EditorView(editor)->lines() != kMaxSourceLines)
        state.SkipWithError("the program did not open whole");
}

// One key typed at the end of a line in the middle of the program, then taken back with
// Backspace: two keystrokes per round, each with the painting of what it changed.
void BM_KeystrokeInShownWindow(benchmark::State& state)
{
    SetMessageBoxHook([](const MessageBoxRequest&) { return IDOK; });
    TFKdxProg& editor = ShownEditor();
    editor.LoadProgram(Fix().path);
    TKdxEditView* view = EditorView(editor);
    if (!view || view->lines() != kMaxSourceLines) {
        state.SkipWithError("the program did not open whole");
        return;
    }
    view->setFocus();
    const int line = kMaxSourceLines / 2;
    view->setCursorPosition(line, view->text(line).size());
    view->ensureLineVisible(line);
    editor.repaint();
    auto type = [&](int key, const QString& text) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(view, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(view, &release);
        // What the key made dirty is painted, as the event loop does after a key.
        QApplication::processEvents();
    };
    const double baseline = BaselineNs();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        type(Qt::Key_A, QStringLiteral("a"));
        type(Qt::Key_Backspace, QString());
    }
    const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count()
                      / double(state.iterations()) / 2;
    state.counters["keystroke_us"] = ns / 1000.0;
    state.counters["baseline_us"] = baseline / 1000.0;
    state.counters["ratio"] = ns / baseline;
    if (view->text(line).endsWith(QLatin1Char('a')))
        state.SkipWithError("Backspace did not take the typed key back");
}

void BM_CompileWithConsole(benchmark::State& state)
{
    SetMessageBoxHook([](const MessageBoxRequest&) { return IDOK; });
    BenchPositionPanel positions;
    TFKdxProg editor;
    editor.SetPositionPanel(&positions);
    editor.LoadProgram(Fix().path);
    editor.Btn_CompileClick();
    if (!editor.Compiled().ProgramCompiled || editor.Compiled().CompileStats.InstructionCount != kMaxRecords) {
        state.SkipWithError("the largest program does not compile to full tables");
        return;
    }
    Measure(state, [&] { editor.Btn_CompileClick(); });
}

} // namespace

// Medians of 5 repetitions: one round of opening the largest program is long enough that a
// single run's few iterations would move with the machine's load.
#define TQ_MEDIAN_OF_5 Repetitions(benchmain::Pick(5, 1))->ReportAggregatesOnly(true)
BENCHMARK(BM_PlainReadBaseline)->Unit(benchmark::kMicrosecond)->TQ_MEDIAN_OF_5;
BENCHMARK(BM_OpenInShownWindow)->Unit(benchmark::kMillisecond)->TQ_MEDIAN_OF_5;
BENCHMARK(BM_LoadIntoView)->Unit(benchmark::kMillisecond)->TQ_MEDIAN_OF_5;
BENCHMARK(BM_HighlightAll)->Unit(benchmark::kMillisecond)->TQ_MEDIAN_OF_5;
BENCHMARK(BM_CompileWithConsole)->Unit(benchmark::kMillisecond)->TQ_MEDIAN_OF_5;
BENCHMARK(BM_KeystrokeInShownWindow)->Unit(benchmark::kMicrosecond)->TQ_MEDIAN_OF_5;

int main(int argc, char** argv)
{
    benchmain::OffscreenUnlessGiven();
    QApplication app(argc, argv);
    return benchmain::Run(argc, argv);
}
