#include "tester/framemonitor.h"

#include "platform/colors.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

namespace tester {

TFrameMonitor::TFrameMonitor(int maxLines, QWidget* parent)
    : QPlainTextEdit(parent)
{
    setReadOnly(true);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setMaximumBlockCount(maxLines);
    setUndoRedoEnabled(false);
}

void TFrameMonitor::AppendLine(const QString& text, uint32_t bgr)
{
    QScrollBar* bar = verticalScrollBar();
    const bool atEnd = bar->value() == bar->maximum();
    QTextCursor c(document());
    c.movePosition(QTextCursor::End);
    QTextCharFormat f;
    f.setForeground(ColorFromBGR(bgr));
    if (!document()->isEmpty())
        c.insertBlock();
    c.insertText(text, f);
    if (atEnd)
        bar->setValue(bar->maximum());
}

} // namespace tester
