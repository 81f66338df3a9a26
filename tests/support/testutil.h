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

// Puts a value in place for a scope and gives the old one back at its end, however the
// scope is left (a failed assertion returns early): hooks of the link and its transports.
template <class T>
class ScopedSwap {
public:
    ScopedSwap(T& slot, T value)
        : slot_(slot), old_(std::move(slot))
    {
        slot_ = std::move(value);
    }
    ~ScopedSwap() { slot_ = std::move(old_); }
    ScopedSwap(const ScopedSwap&) = delete;
    ScopedSwap& operator=(const ScopedSwap&) = delete;
    const T& Old() const { return old_; }

private:
    T& slot_;
    T old_;
};

// Waits, processing events, until the condition holds or the time runs out. The bound only
// ends a wait that failed: a busy machine running the sanitizers takes seconds for a step.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 10000);
