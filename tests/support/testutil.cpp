#include "tests/support/testutil.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

MessageBoxRecorder::MessageBoxRecorder(int a)
    : answer(a)
{
    previous_ = SetMessageBoxHook([this](const MessageBoxRequest& r) {
        boxes.push_back(r);
        return answer;
    });
}

MessageBoxRecorder::~MessageBoxRecorder() { SetMessageBoxHook(previous_); }

bool WaitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (!condition()) {
        if (t.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}
