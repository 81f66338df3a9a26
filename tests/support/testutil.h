#pragma once
#include "platform/msgbox.h"

#include <QString>
#include <QTemporaryDir>
#include <QVector>
#include <functional>

// Records every message box and answers it with `answer` (IDOK unless told).
class MessageBoxRecorder {
public:
    explicit MessageBoxRecorder(int answer = IDOK);
    ~MessageBoxRecorder();
    QVector<MessageBoxRequest> boxes;
    int answer;

private:
    MessageBoxHook previous_;
};

// Waits, processing events, until the condition holds or the time runs out.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 3000);
