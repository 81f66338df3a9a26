#pragma once
// Starting the benchmarks' child programs and reading what they print; an X server of the
// benchmark's own where there is no display, since offscreen painting skips the costs a
// user waits for.
#include "benchmain.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace childprocess {

inline std::string BinFolder()
{
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return ".";
    std::string s(path, size_t(n));
    return s.substr(0, s.rfind('/'));
}

inline long long NowNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (long long)ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

inline double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// A started child whose standard output is read through `out`.
struct Child {
    pid_t pid = 0;
    int out = -1;
};

inline Child Spawn(const std::string& program, const std::vector<std::string>& args)
{
    Child c;
    int fds[2];
    if (pipe(fds) != 0)
        return c;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const int rc = posix_spawn(&c.pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        c.pid = 0;
        return c;
    }
    c.out = fds[0];
    return c;
}

// One line of the child's output, without its end; empty at the end of the output.
inline std::string ReadLine(const Child& c)
{
    std::string line;
    char ch;
    while (read(c.out, &ch, 1) == 1 && ch != '\n')
        line += ch;
    return line;
}

// Ends the child and returns whether it had ended by itself with status 0.
inline bool Finish(Child& c, bool terminate)
{
    if (c.pid <= 0)
        return false;
    if (terminate)
        kill(c.pid, SIGTERM);
    int status = 0;
    waitpid(c.pid, &status, 0);
    if (c.out >= 0)
        close(c.out);
    c = Child{};
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The X server the benchmark started itself, or 0.
inline pid_t& OwnDisplay()
{
    static pid_t pid = 0;
    return pid;
}

// User and system time of a process in clock ticks, or -1.
inline long long CpuTicks(pid_t pid)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/stat", int(pid));
    FILE* f = std::fopen(path, "r");
    if (!f)
        return -1;
    char buf[1024];
    const size_t n = std::fread(buf, 1, sizeof buf - 1, f);
    std::fclose(f);
    buf[n] = 0;
    const char* p = std::strrchr(buf, ')'); // the name may hold blanks
    unsigned long long utime = 0, stime = 0;
    if (!p || std::sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &utime, &stime) != 2)
        return -1;
    return (long long)(utime + stime);
}

// Waits until the X server is done with the children that ended before. It frees a closed
// client's windows and images after the client is gone: here some 60 ms of its time, which
// the next start would wait through in its first round trips, as no user's start does.
// Quiet means its time stood still for 30 ms; without a server of our own, a pause.
inline void SettleDisplay()
{
    if (getenv("QT_QPA_PLATFORM") && !OwnDisplay())
        return; // offscreen: no server
    const pid_t server = OwnDisplay();
    if (server <= 0) {
        usleep(300000);
        return;
    }
    long long last = CpuTicks(server);
    int quiet = 0;
    for (int i = 0; i < 200 && quiet < 3 && last >= 0; ++i) {
        usleep(10000);
        const long long now = CpuTicks(server);
        quiet = now == last ? quiet + 1 : 0;
        last = now;
    }
}

// Stops a server that the benchmark started.
inline void StopServer(pid_t server)
{
    if (server <= 0)
        return;
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
}

// Starts a server that prints one line, where it can be reached, on the descriptor that the
// argument "{fd}" names, and reads that line; returns the server, or 0 when it did not start
// or printed nothing.
inline pid_t StartServer(const char* program, std::vector<std::string> args, std::string& line)
{
    int fds[2];
    if (pipe(fds) != 0)
        return 0;
    std::vector<char*> argv{const_cast<char*>(program)};
    for (std::string& a : args) {
        const size_t at = a.find("{fd}");
        if (at != std::string::npos)
            a.replace(at, 4, std::to_string(fds[1]));
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    const bool started = posix_spawnp(&pid, program, nullptr, nullptr, argv.data(), environ) == 0;
    close(fds[1]);
    line.clear();
    char ch;
    while (started && read(fds[0], &ch, 1) == 1 && ch != '\n')
        line += ch;
    close(fds[0]);
    if (!started)
        return 0;
    if (line.empty()) {
        StopServer(pid);
        return 0;
    }
    return pid;
}

// Starts Xvfb on a free display and points DISPLAY at it, unless a display or a platform is
// given; returns the server to stop, or 0. Without Xvfb the children paint offscreen.
inline pid_t UseOwnDisplay()
{
    if (getenv("QT_QPA_PLATFORM") || getenv("DISPLAY"))
        return 0;
    std::string number;
    const pid_t pid =
        StartServer("Xvfb", {"-displayfd", "{fd}", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"}, number);
    if (!pid) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        return 0;
    }
    setenv("DISPLAY", (":" + number).c_str(), 1);
    OwnDisplay() = pid;
    return pid;
}

// Starts a D-Bus session bus of the benchmark's own and points DBUS_SESSION_BUS_ADDRESS at
// it, unless a session is given; returns the bus to stop, or 0. Without a session each Qt
// program looks for one, which made the bare window's start some 30 ms slower and kept the
// X server waking 200 times a second, as no user's desktop does.
inline pid_t UseOwnSessionBus()
{
    if (getenv("DBUS_SESSION_BUS_ADDRESS"))
        return 0;
    std::string address;
    const pid_t pid = StartServer("dbus-daemon", {"--session", "--nofork", "--print-address={fd}"}, address);
    if (!pid) {
        std::fprintf(
            stderr, "dbus-daemon (Debian package dbus-daemon) did not start: the programs run without a session bus\n");
        return 0;
    }
    setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
    return pid;
}

// The benchmark program's main: its benchmarks with the children on a display and a session
// bus of their own.
inline int RunOnOwnDisplay(int argc, char** argv)
{
    return benchmain::Run(argc, argv, [](bool before) {
        static pid_t bus = 0, display = 0;
        if (before) {
            bus = UseOwnSessionBus();
            display = UseOwnDisplay();
        } else {
            StopServer(display);
            StopServer(bus);
        }
    });
}

} // namespace childprocess
