#include "tester/framemonitor.h"

#include "platform/colors.h"
#include "platform/timers.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <algorithm>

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
    // An opaque scroll bar repaints alone: the window beneath it is not painted again with
    // it.
    verticalScrollBar()->setAutoFillBackground(true);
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
    const int scrolledTo = bar->value();
    // One edit block, the oldest lines dropped in it too: the document is laid out once and
    // at the full monitor keeps its size, so the scroll bar does not move and is not
    // repainted. Cursors are placed inside the block: outside, placing one lays out its line.
    QTextDocument* doc = document();
    QTextCursor c(doc);
    c.beginEditBlock();
    const int lines = doc->isEmpty() ? 0 : doc->blockCount();
    // The last line stays for the document's own limit to drop: a new line takes its line
    // format from the line before it.
    const int drop = maxLines_ > 0 ? std::min(lines + int(pending_.size()) - maxLines_, lines - 1) : 0;
    if (drop > 0) {
        c.setPosition(0);
        c.setPosition(doc->findBlockByNumber(drop).position(), QTextCursor::KeepAnchor);
        // As the document's own limit does: the new first line keeps its line format.
        const QTextCharFormat first = c.blockCharFormat();
        c.removeSelectedText();
        c.setBlockCharFormat(first);
    }
    c.setPosition(doc->characterCount() - 1);
    QTextCharFormat f;
    for (const Line& line : pending_) {
        f.setForeground(ColorFromBGR(line.bgr));
        if (!doc->isEmpty())
            c.insertBlock();
        c.insertText(line.text, f);
    }
    c.endEditBlock();
    const int dropped = lines + int(pending_.size()) - doc->blockCount();
    pending_.clear();
    // A user who scrolled up keeps reading the same lines while the oldest are dropped
    // above them; the scroll bar counts lines.
    if (atEnd)
        bar->setValue(bar->maximum());
    else if (dropped > 0)
        bar->setValue(std::max(0, scrolledTo - dropped));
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
