#include "tester/framemonitor.h"

#include "platform/colors.h"
#include "platform/timers.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>

namespace tester {

TFrameMonitor::TFrameMonitor(int maxLines, QWidget* parent)
    : QPlainTextEdit(parent)
    , maxLines_(maxLines)
{
    setReadOnly(true);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setMaximumBlockCount(maxLines);
    setUndoRedoEnabled(false);
    batch_ = new QTimer(this);
    batch_->setObjectName(QStringLiteral("BatchTimer"));
    batch_->setSingleShot(true);
    batch_->setInterval(kBatchMs);
    // A hidden monitor gathers on (up to its limit) and shows the lot when it is shown.
    connect(batch_, &QTimer::timeout, this, [this] {
        if (isVisible())
            Flush();
    });
}

void TFrameMonitor::AppendLine(const QString& text, uint32_t bgr)
{
    pending_.push_back({text, bgr});
    // Older lines would be dropped by the batch that shows them. One more than the limit is
    // kept: a new line takes its line format from the line before it.
    if (maxLines_ > 0 && int(pending_.size()) > maxLines_ + 1)
        pending_.pop_front();
    // Started by the first line of a batch only: a steady stream must not put it off.
    SwitchOn(*batch_);
}

void TFrameMonitor::Flush()
{
    batch_->stop();
    if (pending_.empty())
        return;
    QScrollBar* bar = verticalScrollBar();
    const bool atEnd = bar->value() == bar->maximum();
    // One edit block: the document is laid out, trimmed to its limit and repainted once.
    // Placed, not moved, at the end: a cursor movement would lay out the block it passes.
    QTextCursor c(document());
    c.setPosition(document()->characterCount() - 1);
    c.beginEditBlock();
    QTextCharFormat f;
    for (const Line& line : pending_) {
        f.setForeground(ColorFromBGR(line.bgr));
        if (!document()->isEmpty())
            c.insertBlock();
        c.insertText(line.text, f);
    }
    c.endEditBlock();
    pending_.clear();
    if (atEnd)
        bar->setValue(bar->maximum());
}

void TFrameMonitor::Clear()
{
    batch_->stop();
    pending_.clear();
    clear();
}

void TFrameMonitor::showEvent(QShowEvent* e)
{
    QPlainTextEdit::showEvent(e);
    Flush();
}

} // namespace tester
