#pragma once
// The moment a start-up reaches its first painted frame, for the start-up benchmark: the
// child process prints the monotonic clock and its memory once the main window's first paint
// has been flushed, then ends at once.
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <unistd.h>

namespace firstframe {

inline long StatusKb(const char* key)
{
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f)
        return -1;
    char line[256];
    long kb = -1;
    const size_t n = std::strlen(key);
    while (std::fgets(line, sizeof line, f)) {
        if (std::strncmp(line, key, n) == 0 && line[n] == ':') {
            kb = std::strtol(line + n + 1, nullptr, 10);
            break;
        }
    }
    std::fclose(f);
    return kb;
}

// Watches the top-level window's paint; the zero timer runs after the paint's flush.
class Probe : public QObject {
public:
    explicit Probe(QWidget* window) { window->installEventFilter(this); }

    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && !painted_) {
            painted_ = true;
            QTimer::singleShot(0, [] {
                timespec ts{};
                clock_gettime(CLOCK_MONOTONIC, &ts);
                std::printf("frame_ns=%lld rss_kb=%ld hwm_kb=%ld\n", (long long)ts.tv_sec * 1000000000LL + ts.tv_nsec,
                            StatusKb("VmRSS"), StatusKb("VmHWM"));
                std::fflush(stdout);
                _exit(0);
            });
        }
        return false;
    }

private:
    bool painted_ = false;
};

} // namespace firstframe
