#pragma once
#include <QPlainTextEdit>
#include <cstdint>

namespace tester {

// The frame monitor: coloured lines appended at the end, the oldest dropped beyond a limit.
// A plain-text view lays out only the lines it shows, so a line costs the same whether the
// monitor is filling up or full.
class TFrameMonitor : public QPlainTextEdit {
    Q_OBJECT
public:
    TFrameMonitor(int maxLines, QWidget* parent = nullptr);

    // Appends one line in the colour 0xBBGGRR; the view follows the end while it is there.
    void AppendLine(const QString& text, uint32_t bgr);
};

} // namespace tester
