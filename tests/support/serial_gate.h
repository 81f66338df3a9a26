#pragma once
// Stops a COM port's worker thread at one point of its hand-over of a received block, so that
// a test can look at the transport while the block is on its way, whatever the machine's load.
#include <QByteArray>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

class WorkerGate {
public:
    // The next block for which `which` holds (any block without one) stops the worker here.
    void Arm(std::function<bool(const QByteArray& block)> which = nullptr)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        armed_ = true;
        which_ = std::move(which);
    }
    // On the worker thread, with the block it holds; returns at once unless armed for it.
    void Pass(const QByteArray& block)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        if (!armed_ || (which_ && !which_(block)))
            return;
        armed_ = false;
        stopped_ = true;
        cv_.notify_all();
        cv_.wait(lock, [this] { return !stopped_; });
    }
    // Waits, on the test's thread and without processing its events, until the worker stands
    // at the gate.
    bool WaitStopped(int timeoutMs = 5000)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        return cv_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return stopped_; });
    }
    bool Stopped()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return stopped_;
    }
    // Lets the worker go on (and disarms a gate it has not reached).
    void Release()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        armed_ = false;
        stopped_ = false;
        cv_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    bool armed_ = false;
    bool stopped_ = false;
    std::function<bool(const QByteArray&)> which_;
};
