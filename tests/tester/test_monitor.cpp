// The register tester's frame monitor in its main window: lines gathered and shown in
// batches look exactly as lines shown one by one, none is lost, and clearing and hiding
// the window keep every line where it belongs.
#include "common/crc16.h"
#include "common/userlocale.h"
#include "platform/application.h"
#include "platform/colors.h"
#include "tests/fixtures/modbus_slave.h"
#include "tests/tester/slave_session.h"
#include "tests/tester/tester_windows.h"
#include "tests/support/testutil.h"
#include "tester/tfcomsettings.h"
#include "tester/tfmain.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>

using namespace tester;

namespace {

// The monitor as it was before lines were batched: every line appended, laid out and
// scrolled to on its own, a user who scrolled up kept on the lines in view. What the
// batched monitor must show.
class OneByOneMonitor : public QPlainTextEdit {
public:
    explicit OneByOneMonitor(const QPlainTextEdit& like)
    {
        setReadOnly(true);
        setLineWrapMode(QPlainTextEdit::NoWrap);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        setMaximumBlockCount(TFMain::kMonitorLines);
        setUndoRedoEnabled(false);
        setFont(like.font());
        resize(like.size());
        show();
    }
    void AppendLine(const QString& text, uint32_t bgr)
    {
        QScrollBar* bar = verticalScrollBar();
        const bool atEnd = bar->value() == bar->maximum();
        const int scrolledTo = bar->value();
        const int lines = document()->isEmpty() ? 0 : document()->blockCount();
        QTextCursor c(document());
        c.movePosition(QTextCursor::End);
        QTextCharFormat f;
        f.setForeground(ColorFromBGR(bgr));
        if (!document()->isEmpty())
            c.insertBlock();
        c.insertText(text, f);
        if (atEnd)
            bar->setValue(bar->maximum());
        else if (lines + 1 > document()->blockCount())
            bar->setValue(std::max(0, scrolledTo - (lines + 1 - document()->blockCount())));
    }
};

// Line n of a stream: requests and answers in turn, each in its colour.
QString LineText(int n)
{
    return QStringLiteral("%1 %2").arg(n % 2 ? QStringLiteral("Rx:") : QStringLiteral("Tx:")).arg(n);
}
uint32_t LineColor(int n) { return n % 2 ? kRxLineColor : kTxLineColor; }

// The first difference between two monitors' documents, line by line and run by run of
// colour; empty when they are the same.
std::string FirstDifference(const QTextDocument& shown, const QTextDocument& expected)
{
    if (shown.blockCount() != expected.blockCount())
        return "line count " + std::to_string(shown.blockCount()) + " instead of "
               + std::to_string(expected.blockCount());
    QTextBlock a = shown.firstBlock(), b = expected.firstBlock();
    for (int line = 0; a.isValid() && b.isValid(); ++line, a = a.next(), b = b.next()) {
        const std::string at = "line " + std::to_string(line) + " ";
        if (a.text() != b.text())
            return at + a.text().toStdString() + " instead of " + b.text().toStdString();
        if (a.charFormat() != b.charFormat() || a.blockFormat() != b.blockFormat())
            return at + "has another line format";
        QTextBlock::iterator ra = a.begin(), rb = b.begin();
        for (; !ra.atEnd() && !rb.atEnd(); ++ra, ++rb)
            if (ra.fragment().text() != rb.fragment().text()
                || ra.fragment().charFormat() != rb.fragment().charFormat())
                return at + "has another colour in " + ra.fragment().text().toStdString();
        if (!ra.atEnd() || !rb.atEnd())
            return at + "is split into other runs";
    }
    return std::string();
}

class Monitor : public ::testing::Test {
protected:
    QTemporaryDir folder;
    std::unique_ptr<TFMain> main;

    void SetUp() override
    {
        main = CreateTesterWindows(folder.path());
        main->show();
    }
    void TearDown() override
    {
        main.reset();
        SetProgramFolder(QString());
    }
    QPlainTextEdit& View() const { return *main->DataPreview; }
    QScrollBar& Bar() const { return *main->DataPreview->verticalScrollBar(); }
    // Waits until the lines gathered so far are shown.
    bool Shown() const
    {
        return WaitUntil([&] { return main->DataPreview->PendingLines() == 0; });
    }
    QStringList Lines() const
    {
        const QString t = View().toPlainText();
        return t.isEmpty() ? QStringList() : t.split(QLatin1Char('\n'));
    }
    void ClickClear()
    {
        QTest::mouseClick(main->findChild<QAbstractButton*>(QStringLiteral("ButtonClear")), Qt::LeftButton);
    }
};

// The same against the simulated controller on a pseudo-terminal.
using MonitorSession = SlaveSession<Monitor>;
} // namespace

TEST_F(Monitor, BatchesShowWhatLinesOneByOneShowed)
{
    constexpr int kLimit = TFMain::kMonitorLines;
    enum class Scroll { End, Top, Middle };
    struct Case {
        const char* what;
        int before;    // lines already shown
        Scroll scroll; // where the user left the view
        int batch;     // lines that came since
    };
    const Case cases[] = {
        {"a few lines into an empty monitor", 0, Scroll::End, 7},
        {"lines below the limit", 300, Scroll::End, 9},
        {"lines past the limit", kLimit - 3, Scroll::End, 10},
        {"lines at the full monitor", kLimit, Scroll::End, 8},
        {"more than the monitor keeps, faster than any batch", 20, Scroll::End, 2 * kLimit + 5},
        {"a user who scrolled to the top below the limit", 300, Scroll::Top, 9},
        {"a user who scrolled up below the limit", 300, Scroll::Middle, 9},
        {"a user who scrolled to the top at the full monitor", kLimit, Scroll::Top, 8},
        {"a user who scrolled up at the full monitor", kLimit, Scroll::Middle, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClickClear();
        OneByOneMonitor expected(View());
        int n = 0;
        for (; n < c.before; ++n) {
            main->AppendMonitorLine(LineText(n), LineColor(n));
            expected.AppendLine(LineText(n), LineColor(n));
        }
        ASSERT_TRUE(Shown());
        ASSERT_EQ(Bar().maximum(), expected.verticalScrollBar()->maximum());
        ASSERT_EQ(Bar().value(), Bar().maximum());
        for (QScrollBar* bar : {&Bar(), expected.verticalScrollBar()}) {
            if (c.scroll == Scroll::Top)
                bar->triggerAction(QAbstractSlider::SliderToMinimum);
            else if (c.scroll == Scroll::Middle)
                bar->triggerAction(QAbstractSlider::SliderPageStepSub);
        }
        const int scrolledTo = Bar().value();
        for (const int end = n + c.batch; n < end; ++n) {
            main->AppendMonitorLine(LineText(n), LineColor(n));
            expected.AppendLine(LineText(n), LineColor(n));
        }
        ASSERT_TRUE(Shown());
        EXPECT_EQ(FirstDifference(*View().document(), *expected.document()), "");
        EXPECT_EQ(View().document()->blockCount(), std::min(n, kLimit));
        EXPECT_EQ(View().document()->lastBlock().text(), LineText(n - 1));
        EXPECT_EQ(Bar().maximum(), expected.verticalScrollBar()->maximum());
        EXPECT_EQ(Bar().value(), expected.verticalScrollBar()->value());
        if (c.scroll == Scroll::End)
            EXPECT_EQ(Bar().value(), Bar().maximum());
        else
            EXPECT_LE(Bar().value(), scrolledTo); // not pulled down
    }
}

TEST_F(Monitor, AUserWhoScrolledUpAtTheFullMonitorKeepsTheLinesInView)
{
    constexpr int kLimit = TFMain::kMonitorLines;
    int n = 0;
    for (; n < kLimit; ++n)
        main->AppendMonitorLine(LineText(n), LineColor(n));
    ASSERT_TRUE(Shown());
    View().setFocus();
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(&View(), Qt::Key_PageUp);
    ASSERT_LT(Bar().value(), Bar().maximum());
    auto firstInView = [&] { return View().cursorForPosition(QPoint(1, 1)).block().text().toStdString(); };
    const std::string reading = firstInView();
    // The cyclic read's lines keep coming, the oldest are dropped above the view.
    for (int batch = 0; batch < 5; ++batch) {
        for (const int end = n + 40; n < end; ++n)
            main->AppendMonitorLine(LineText(n), LineColor(n));
        ASSERT_TRUE(Shown());
        EXPECT_EQ(View().document()->blockCount(), kLimit);
        EXPECT_EQ(firstInView(), reading) << batch;
    }
    // Back at the end, the view follows the new lines again.
    for (int i = 0; i < 100 && Bar().value() < Bar().maximum(); ++i)
        QTest::keyClick(&View(), Qt::Key_PageDown);
    ASSERT_EQ(Bar().value(), Bar().maximum());
    for (const int end = n + 40; n < end; ++n)
        main->AppendMonitorLine(LineText(n), LineColor(n));
    ASSERT_TRUE(Shown());
    EXPECT_EQ(Bar().value(), Bar().maximum());
    EXPECT_EQ(View().document()->lastBlock().text(), LineText(n - 1));
}

TEST_F(Monitor, LinesThatComeWhileTheWindowIsHiddenShowWhenItIsShown)
{
    main->AppendMonitorLine(QStringLiteral("Tx: 01  "), kTxLineColor);
    ASSERT_TRUE(Shown());
    main->hide();
    main->AppendMonitorLine(QStringLiteral("Rx: 02  "), kRxLineColor);
    main->AppendMonitorLine(QStringLiteral("Tx: 03  "), kTxLineColor);
    // The batch comes due while nobody can see it.
    auto* batch = main->DataPreview->findChild<QTimer*>(QStringLiteral("BatchTimer"));
    ASSERT_NE(batch, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return !batch->isActive(); }));
    main->show();
    ASSERT_TRUE(WaitUntil([&] { return Lines().size() == 3; }));
    EXPECT_EQ(Lines(),
              QStringList({QStringLiteral("Tx: 01  "), QStringLiteral("Rx: 02  "), QStringLiteral("Tx: 03  ")}));
    EXPECT_EQ(View().document()->lastBlock().begin().fragment().charFormat().foreground().color(),
              ColorFromBGR(kTxLineColor));
    EXPECT_EQ(Bar().value(), Bar().maximum());
}

TEST_F(Monitor, ClearTakesTheLinesNotShownYetToo)
{
    main->AppendMonitorLine(QStringLiteral("Tx: 01  "), kTxLineColor);
    ASSERT_TRUE(Shown());
    main->AppendMonitorLine(QStringLiteral("Rx: 02  "), kRxLineColor); // not shown yet
    ClickClear();
    ASSERT_TRUE(Shown());
    EXPECT_TRUE(Lines().isEmpty());
    // Lines after the click show alone, in their colour.
    main->AppendMonitorLine(QStringLiteral("Rx: 03  "), kRxLineColor);
    ASSERT_TRUE(Shown());
    EXPECT_EQ(Lines(), QStringList({QStringLiteral("Rx: 03  ")}));
    EXPECT_EQ(View().document()->firstBlock().begin().fragment().charFormat().foreground().color(),
              ColorFromBGR(kRxLineColor));
    // The response fields are not the monitor's.
    EXPECT_EQ(main->EditRcvFunction->text(), QStringLiteral("0"));
}

TEST_F(MonitorSession, TheCyclicReadLosesNoLine)
{
    // Two lines every 25 ms: several requests and answers to every batch.
    main->CB_AutoRead->setChecked(true);
    QTest::mouseClick(main->findChild<QAbstractButton*>(QStringLiteral("Btn_R_MX_POS_ACT")), Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([&] { return slave.RequestCount() >= 30; }, 5000));
    main->CB_AutoRead->setChecked(false);
    ASSERT_TRUE(WaitUntil([&] { return !main->Modbus->AwaitingAnswer(); }));
    ASSERT_TRUE(Shown());

    QStringList sent;
    for (const auto& r : slave.Requests())
        sent << QStringLiteral("Tx: ") + HexBytes(r.data(), int(r.size()));
    const QStringList lines = Lines();
    EXPECT_EQ(lines.filter(QStringLiteral("Tx: ")), sent);
    // Every request is followed by its answer, in the answer's colour.
    int line = 0;
    for (QTextBlock b = View().document()->firstBlock(); b.isValid(); b = b.next(), ++line) {
        const bool tx = b.text().startsWith(QLatin1String("Tx: "));
        EXPECT_EQ(b.begin().fragment().charFormat().foreground().color(),
                  ColorFromBGR(tx ? kTxLineColor : kRxLineColor))
            << line;
        if (tx) {
            ASSERT_TRUE(b.next().isValid()) << line;
            EXPECT_TRUE(b.next().text().startsWith(QLatin1String("Rx: 01  03  04  "))) << line;
        }
    }
}
