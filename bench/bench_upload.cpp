// A full upload (1000 program records and 227 positions; a short run sends a few) at 115200
// baud through the real COM-port path against the simulated controller, which spends on each
// byte the time it takes on the wire. The figure is the ratio to the wire time of the upload's own frames
// (both start frames and every record frame with the reply that asked for it, no polls):
// what the studio adds on top of the line.
#include "editor/online/tformupload.h"
#include "language/compiler.h"
#include "platform/application.h"
#include "platform/msgbox.h"
#include "studio/windows/tformcom.h"
#include "controller/core/studiocore.h"
#include "studio/windows/startup.h"
#include "studio/windows/tfmain.h"
#include "tests/fixtures/sim_controller.h"
#include "tests/fixtures/sim_device.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include "benchmain.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <mutex>

namespace {
constexpr int kBaud = 115200;
constexpr int kFrameOverhead = 4; // start byte, length, CRC-16
const int kRecords = benchmain::Pick(kMaxRecords, 20);
const int kPositions = benchmain::Pick(kMaxPositions, 5);

// Runs the event loop as the studio does (sleeping until something happens) until the
// condition holds.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    QTimer tick; // wakes the loop now and then to look at the time
    tick.start(20);
    while (!condition()) {
        if (t.elapsed() > timeoutMs)
            return false;
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// The images the upload sends, the studio's own, filled as the editor's compile leaves them.
void FillImages(StudioCore& studio)
{
    uint32_t x = 12345;
    auto next = [&x] {
        x = x * 1103515245u + 12345u;
        return uint8_t(x >> 16);
    };
    const auto compiled = std::make_unique<TCompilerTables>();
    TCompilerTables& t = *compiled;
    for (auto& r : t.ProgramImage.Records)
        for (auto& b : r)
            b = next();
    t.ProgramImage.Count = uint16_t(kRecords);
    t.ProgramImage.Crc = t.ProgramImage.Checksum();
    for (auto& r : t.PositionImage.Records)
        for (auto& b : r)
            b = next();
    t.PositionImage.Count = uint16_t(kPositions);
    t.PositionImage.Crc = t.PositionImage.Checksum();
    t.ProgramCompiled = 1;
    t.CompileStats.InstructionCount = uint16_t(kRecords);
    t.CompileStats.PositionCount = uint16_t(kPositions);
    studio.TakeCompiledProgram(t);
}

// Bytes on the wire for the upload's own exchanges.
double UploadWireSeconds()
{
    const int reply = 3 + kFrameOverhead;
    const int start = 7 + kFrameOverhead;
    const int program = 20 + kFrameOverhead;
    const int position = 22 + kFrameOverhead;
    const long bytes =
        2L * (start + reply) + long(kRecords) * (program + reply) + long(kPositions) * (position + reply);
    return double(bytes) * 10.0 / kBaud;
}

void BM_FullUploadAt115200(benchmark::State& state)
{
    QTemporaryDir dir;
    SetProgramFolder(dir.path());
    SetMessageBoxHook([](const MessageBoxRequest&) { return int(IDOK); });
    StudioCore studio;
    studio.Start();
    CreateStudioWindows(&studio);
    FMain->show();

    auto device = std::make_shared<SimDevice>();
    auto lock = std::make_shared<std::mutex>();
    SimController sim(kBaud, SimController::Identity{});
    sim.SetResponder([device, lock](const SimController::Payload& r) {
        std::lock_guard<std::mutex> l(*lock);
        return device->Respond(r);
    });
    if (!sim.Start()) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    setenv("TQ527_COM1", sim.Path().c_str(), 1);
    FormCom->comSerial->setChecked(true);
    FormCom->ChangeComType();
    FormCom->ComboBox_ComName->setCurrentIndex(0);
    FormCom->ComboBox_Baudrate->setCurrentText(QString::number(kBaud));
    FMain->CommConnectClick();
    if (!WaitUntil([&] { return studio.Link().Status().online && studio.Link().Status().state == 3; }, 10000)) {
        state.SkipWithError("not connected");
        return;
    }
    WaitUntil([] { return false; }, 500); // the settings read that the connect starts is over
    sim.SetWireTime(true);
    FillImages(studio);

    double seconds = 0;
    int uploads = 0;
    for (auto _ : state) {
        FormUpload->ShowModal();
        FormUpload->Cb_SendProgram->setChecked(true);
        FormUpload->Cb_SendPos->setChecked(true);
        QElapsedTimer t;
        t.start();
        FormUpload->Btn_Upload->click();
        const bool done = WaitUntil(
            [] { return FormUpload->RichEdit_Info->toPlainText().endsWith("====== Programming finished ======"); }, 60000);
        const double one = double(t.nsecsElapsed()) * 1e-9;
        state.SetIterationTime(one);
        seconds += one;
        ++uploads;
        if (!done) {
            state.SkipWithError("upload did not finish");
            break;
        }
        FormUpload->close();
    }
    {
        std::lock_guard<std::mutex> l(*lock);
        if (uploads
            && (device->ProgramBanks[0].records.size() != size_t(kRecords) * kRecordSize
                || device->PositionBanks[0].records.size() != size_t(kPositions) * kPositionRecordSize))
            state.SkipWithError("the banks do not hold the images");
    }
    seconds = uploads ? seconds / uploads : 0;
    state.counters["wire_s"] = UploadWireSeconds();
    state.counters["upload_s"] = seconds;
    state.counters["ratio_to_wire_time"] = seconds / UploadWireSeconds();

    FMain->CommDisconnectClick();
    unsetenv("TQ527_COM1");
    DestroyStudioWindows();
}
} // namespace

// The median of 5 runs of 3 uploads each: one upload's time moves with the machine's load.
BENCHMARK(BM_FullUploadAt115200)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(benchmain::Pick(3, 1))
    ->Repetitions(benchmain::Pick(5, 1))
    ->ReportAggregatesOnly(true);

int main(int argc, char** argv)
{
    benchmain::OffscreenUnlessGiven();
    TApplication app(argc, argv);
    return benchmain::Run(argc, argv);
}
