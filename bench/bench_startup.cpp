// Start-up of the studio as a user meets it: the process started, its 35 windows created and
// the main window's first frame painted, against a bare Qt main window started the same way in
// the same run. Both are started in turn, so that the machine's load falls on both alike; the
// figures are medians. Time and memory (the high-water mark of the resident set at the first
// frame) are each a ratio to the bare window, against the goals of 1.25 and 1.3.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {
constexpr int kRuns = 9;

std::string BinFolder()
{
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return ".";
    std::string s(path, size_t(n));
    return s.substr(0, s.rfind('/'));
}

long long NowNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (long long)ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

struct Start {
    double ms = 0;
    double mb = 0;
    bool ok = false;
};

// Starts the program and reads what its first frame reported.
Start StartOnce(const std::string& program, const std::string& arg)
{
    Start r;
    int fds[2];
    if (pipe(fds) != 0)
        return r;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    if (!arg.empty())
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    const long long started = NowNs();
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        return r;
    }
    std::string out;
    char buf[256];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0)
        out.append(buf, size_t(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    long long frame = 0;
    long rss = 0, hwm = 0;
    if (std::sscanf(out.c_str(), "frame_ns=%lld rss_kb=%ld hwm_kb=%ld", &frame, &rss, &hwm) == 3) {
        r.ms = double(frame - started) / 1e6;
        r.mb = double(hwm) / 1024.0;
        r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    return r;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void BM_StartUpToFirstFrame(benchmark::State& state)
{
    const std::string bin = BinFolder();
    QTemporaryDir folder; // no user's settings
    std::vector<double> bareMs, bareMb, studioMs, studioMb;
    for (auto _ : state) {
        for (int i = 0; i < kRuns; ++i) {
            const Start b = StartOnce(bin + "/startup_bare", "");
            const Start s = StartOnce(bin + "/startup_studio", folder.path().toStdString());
            if (!b.ok || !s.ok) {
                state.SkipWithError("a start-up did not reach its first frame");
                return;
            }
            bareMs.push_back(b.ms);
            bareMb.push_back(b.mb);
            studioMs.push_back(s.ms);
            studioMb.push_back(s.mb);
        }
    }
    const double tb = Median(bareMs), ts = Median(studioMs), mb = Median(bareMb), ms = Median(studioMb);
    state.counters["bare_ms"] = tb;
    state.counters["studio_ms"] = ts;
    state.counters["time_ratio"] = ts / tb;
    state.counters["time_ratio_to_goal"] = ts / tb / 1.25;
    state.counters["bare_MB"] = mb;
    state.counters["studio_MB"] = ms;
    state.counters["mem_ratio"] = ms / mb;
    state.counters["mem_ratio_to_goal"] = ms / mb / 1.3;
}

BENCHMARK(BM_StartUpToFirstFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

// Without a display the children paint on an X server of their own, as they would on a
// desk; offscreen painting skips the costs a user waits for.
pid_t StartOwnDisplay()
{
    int fds[2];
    if (pipe(fds) != 0)
        return 0;
    const std::string fd = std::to_string(fds[1]);
    const char* argv[] = {"Xvfb",         "-displayfd", fd.c_str(), "-screen", "0",
                          "1280x1024x24", "-nolisten",  "tcp",      nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "Xvfb", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
        close(fds[0]);
        close(fds[1]);
        return 0;
    }
    close(fds[1]);
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    if (number.empty()) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        return 0;
    }
    setenv("DISPLAY", (":" + number).c_str(), 1);
    return pid;
}
} // namespace

int main(int argc, char** argv)
{
    pid_t display = 0;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")) {
        display = StartOwnDisplay();
        if (!display)
            qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (display) {
        kill(display, SIGTERM);
        waitpid(display, nullptr, 0);
    }
    return 0;
}
