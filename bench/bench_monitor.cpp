// The tester's frame monitor.
// - The cost of one line once the monitor is full (every new line drops the oldest) against
//   the cost of a line while it is still filling up. The ratio must stay within 1.2.
// - The whole main window cycling a read at 40 requests a second against the simulated
//   controller, the monitor on and full: the CPU time of the program per request, painting
//   included, as a share of a core against the goal of 4 %, and against the same window
//   with both monitor switches off, measured in the same run.
#include "platform/application.h"
#include "tester/framemonitor.h"
#include "tester/modbus.h"
#include "tester/tfmain.h"
#ifdef TQ_BENCH_MODBUS_SLAVE
#include "tester/tfcomsettings.h"
#include "tests/fixtures/modbus_slave.h"

#include <QCheckBox>
#include <QEventLoop>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "benchmain.h"

#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <vector>

namespace {
using tester::TFrameMonitor;

const uint8_t kRequest[] = {0x01, 0x03, 0x04, 0x3C, 0x00, 0x02, 0x04, 0xF5};
const uint8_t kAnswer[] = {0x01, 0x03, 0x04, 0x00, 0x00, 0x3F, 0x80, 0xEA, 0x63};

// Appends `pairs` request and answer lines, each pair shown and drawn as a batch of its own:
// more batches than the cyclic read ever brings.
void AppendPairs(TFrameMonitor& m, int pairs)
{
    const QString tx = QStringLiteral("Tx: ") + tester::HexBytes(kRequest, sizeof kRequest);
    const QString rx = QStringLiteral("Rx: ") + tester::HexBytes(kAnswer, sizeof kAnswer);
    for (int i = 0; i < pairs; ++i) {
        m.AppendLine(tx, tester::kTxLineColor);
        m.AppendLine(rx, tester::kRxLineColor);
        m.Flush();
        QApplication::processEvents();
    }
}

double NsPerLine(TFrameMonitor& m, int pairs)
{
    const auto t0 = std::chrono::steady_clock::now();
    AppendPairs(m, pairs);
    const auto t1 = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::nano>(t1 - t0).count() / (2.0 * pairs);
}

// A short run fills a smaller monitor.
const int kLines = benchmain::Pick(tester::TFMain::kMonitorLines, 500);
const int kPairs = benchmain::Pick(400, 100);

// A line while the monitor fills: from a fifth to a third of its limit.
void BM_MonitorLineBeforeLimit(benchmark::State& state)
{
    TFrameMonitor m(kLines);
    m.resize(700, 190);
    m.show();
    for (auto _ : state) {
        state.PauseTiming();
        m.clear();
        AppendPairs(m, kLines / 10);
        state.ResumeTiming();
        AppendPairs(m, kPairs);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 2 * kPairs);
}

// A line at the full monitor, with the same run's line before the limit as the baseline.
void BM_MonitorLineAtFull(benchmark::State& state)
{
    TFrameMonitor m(kLines);
    m.resize(700, 190);
    m.show();
    AppendPairs(m, kLines / 2 + 10);
    for (auto _ : state)
        AppendPairs(m, kPairs);
    state.SetItemsProcessed(int64_t(state.iterations()) * 2 * kPairs);

    // Medians of a few rounds: one slow round on a busy machine does not decide.
    std::vector<double> before, full;
    for (int round = 0; round < benchmain::Pick(5, 1); ++round) {
        m.clear();
        AppendPairs(m, kLines / 10);
        before.push_back(NsPerLine(m, kPairs));
        AppendPairs(m, kLines / 2);
        full.push_back(NsPerLine(m, kPairs));
    }
    std::sort(before.begin(), before.end());
    std::sort(full.begin(), full.end());
    const double b = before[before.size() / 2], f = full[full.size() / 2];
    state.counters["ns_per_line_before_limit"] = b;
    state.counters["ns_per_line_at_full"] = f;
    state.counters["ratio_full_to_before_limit"] = f / b;
}

#ifdef TQ_BENCH_MODBUS_SLAVE
// The simulated controller in a child process, so that this process's CPU time is the
// tester's alone. Forked before any thread starts; it ends when this process lets go of
// the pipe that holds it, or dies.
class SlaveProcess {
public:
    void Start()
    {
        int path[2], hold[2];
        if (pipe(path) != 0 || pipe(hold) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            close(path[0]);
            close(hold[1]);
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            int rc = 1;
            {
                ModbusSlave slave;
                if (slave.Start()) {
                    const std::string& p = slave.Path();
                    rc = write(path[1], p.data(), p.size()) == ssize_t(p.size()) ? 0 : 1;
                    close(path[1]);
                    char c;
                    while (read(hold[0], &c, 1) > 0) {}
                }
            }
            _exit(rc);
        }
        close(path[1]);
        close(hold[0]);
        hold_ = hold[1];
        char buf[256];
        ssize_t n;
        while ((n = read(path[0], buf, sizeof buf)) > 0)
            path_.append(buf, size_t(n));
        close(path[0]);
    }
    ~SlaveProcess()
    {
        if (hold_ >= 0)
            close(hold_);
        if (pid_ > 0)
            waitpid(pid_, nullptr, 0);
    }
    const std::string& Path() const { return path_; }

private:
    pid_t pid_ = -1;
    int hold_ = -1;
    std::string path_;
};

SlaveProcess g_slave;

double ProcessCpuUs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

struct Round {
    double cpuUsPerRequest;
    double requestsPerSecond;
};

// Lets the window cycle for `ms` with the event loop running as in the program; the
// per-second counters go on as there, read before they are reset.
Round Cycle(tester::TFMain& w, int ms)
{
    int requests = 0;
    QTimer fps;
    QObject::connect(&fps, &QTimer::timeout, [&] {
        requests += w.Ftdi->TxCount;
        w.FpsTimerTimer();
    });
    fps.start(1000);
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    const double cpu0 = ProcessCpuUs();
    const auto t0 = std::chrono::steady_clock::now();
    loop.exec();
    const double cpu = ProcessCpuUs() - cpu0;
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    requests += w.Ftdi->TxCount;
    w.FpsTimerTimer();
    return {requests ? cpu / requests : 0.0, requests / s};
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The register tester as the user runs it: connected, the cyclic read of a 32-bit register
// on, the monitor full.
void BM_WindowCyclicRead(benchmark::State& state)
{
    using namespace tester;
    if (g_slave.Path().empty()) {
        state.SkipWithError("no simulated controller");
        return;
    }
    QTemporaryDir folder;
    SetProgramFolder(folder.path());
    qputenv("TQ527_FTDI_DEVICE", QByteArray::fromStdString(g_slave.Path()));
    auto w = std::make_unique<TFMain>();
    FMain = w.get();
    w->Create();
    FComSettings = new TFComSettings(w.get());
    w->FpsTimer->stop(); // the rounds read the counters themselves
    w->show();
    w->ConnectClick();
    if (!w->Ftdi->Connected) {
        state.SkipWithError("cannot open the simulated controller");
        return;
    }
    for (int i = 0; i < TFMain::kMonitorLines; ++i)
        w->AppendMonitorLine(QStringLiteral("Rx: 01  03  04  00  00  3F  80  EA  63  "), kRxLineColor);
    w->CB_AutoRead->setChecked(true);
    w->findChild<QPushButton*>(QStringLiteral("Btn_R_MX_POS_ACT"))->click();
    Cycle(*w, 500);

    auto monitor = [&](bool on) {
        w->Cb_TxPreview->setChecked(on);
        w->Cb_RxPreview->setChecked(on);
    };
    std::vector<double> on, off, rate;
    for (auto _ : state) {
        for (int round = 0; round < benchmain::Pick(5, 1); ++round) {
            monitor(true);
            const Round a = Cycle(*w, benchmain::Pick(2000, 500));
            monitor(false);
            const Round b = Cycle(*w, benchmain::Pick(2000, 500));
            on.push_back(a.cpuUsPerRequest);
            rate.push_back(a.requestsPerSecond);
            off.push_back(b.cpuUsPerRequest);
        }
    }
    const double perRequest = Median(on), baseline = Median(off);
    if (perRequest <= 0 || baseline <= 0) {
        state.SkipWithError("the cyclic read sent no request");
        return;
    }
    const double share = perRequest * 40.0 / 1e6 * 100.0; // % of a core at 40 requests a second
    state.counters["us_cpu_per_request"] = perRequest;
    state.counters["us_cpu_per_request_monitor_off"] = baseline;
    state.counters["ratio_to_monitor_off"] = perRequest / baseline;
    state.counters["requests_per_s"] = Median(rate);
    state.counters["core_pct_at_40_per_s"] = share;
    state.counters["ratio_to_goal_4pct"] = share / 4.0;

    w->DisconnectClick();
    w->close();
    w.reset();
    SetProgramFolder(QString());
}
#endif
} // namespace

BENCHMARK(BM_MonitorLineBeforeLimit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonitorLineAtFull)->Unit(benchmark::kMillisecond);
#ifdef TQ_BENCH_MODBUS_SLAVE
BENCHMARK(BM_WindowCyclicRead)->Iterations(1)->Unit(benchmark::kMillisecond);
#endif

int main(int argc, char** argv)
{
#ifdef TQ_BENCH_MODBUS_SLAVE
    g_slave.Start();
#endif
    benchmain::OffscreenUnlessGiven();
    TApplication app(argc, argv);
    return benchmain::Run(argc, argv);
}
