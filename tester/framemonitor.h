#pragma once
#include <QPlainTextEdit>
#include <cstdint>
#include <deque>

class QTimer;

namespace tester {

// The frame monitor: coloured lines appended at the end, the oldest dropped beyond a limit.
// A plain-text view lays out only the lines it shows, so a line costs the same whether the
// monitor is filling up or full.
// The cyclic read brings 80 lines a second: they are gathered and shown together, at most
// every kBatchMs, with one layout and one repaint for the lot.
class TFrameMonitor : public QPlainTextEdit {
    Q_OBJECT
public:
    static constexpr int kBatchMs = 100;

    TFrameMonitor(int maxLines, QWidget* parent = nullptr);

    // Appends one line in the colour 0xBBGGRR with the next batch; the view follows the end
    // while it is there, and otherwise stays on the lines it shows.
    void AppendLine(const QString& text, uint32_t bgr);
    // Shows the lines gathered so far now.
    void Flush();
    // Empties the monitor, lines not shown yet included.
    void Clear();
    // Lines gathered and not shown yet.
    int PendingLines() const { return int(pending_.size()); }

protected:
    void showEvent(QShowEvent* e) override;

private:
    struct Line {
        QString text;
        uint32_t bgr;
    };
    const int maxLines_;
    std::deque<Line> pending_;
    QTimer* batch_ = nullptr;
};

} // namespace tester
