// Response frames from the bus into the tester's Modbus master: the first byte picks the
// request that is waiting (read of 1 or 2 registers, 0x06 or 0x10 write), the rest are
// chunks as the link hands them over (a length byte below 0x80 before each) and steps of
// the master's clock (a byte 0x80 + n: n × 5 ms pass; 0x80 itself asks for the next request
// of the four, which waits its turn while an answer is awaited).
#include "tester/modbus.h"

#include <QCoreApplication>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace {
struct Link : tester::ModbusLink {
    bool Send(const uint8_t*, int) override { return true; }
    void CountGoodResponse() override {}
};

struct View : tester::TesterView {
    unsigned sum = 0;
    void ShowConnected() override {}
    void ShowDisconnected() override {}
    void ShowNoDevice() override {}
    bool TxPreviewOn() const override { return true; }
    bool RxPreviewOn() const override { return true; }
    void AppendMonitorLine(const QString& t, uint32_t) override { sum += unsigned(t.size()); }
    void ShowResponse(const tester::ResponseFields& f) override { sum += unsigned(f.data.size()); }
    void ShowStatus(const QString& t, uint32_t) override { sum += unsigned(t.size()); }
    // Touches every byte it is given, so a wrong size shows under the sanitizers.
    void ShowRegisterValue(uint16_t, uint8_t, uint8_t, const uint8_t* data, int size) override
    {
        for (int i = 0; i < size; ++i)
            sum += data[i];
    }
};

void Ask(tester::CModbus& modbus, uint8_t which)
{
    switch (which & 3) {
    case 0: modbus.ReadRegisters(1, 1000, 1); break;
    case 1: modbus.ReadRegisters(1, 1084, 2); break;
    case 2: modbus.WriteRegister(1, 1003, 1); break;
    default: modbus.WriteDInt(1, 1100, -1); break;
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The master's answer timer needs an application.
    static int argc = 1;
    static char name[] = "fuzz_tester_response";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    if (size < 1)
        return 0;
    Link link;
    View view;
    tester::CModbus modbus(link, view);
    int64_t now = 0;
    modbus.SetClock([&now] { return now; });
    uint8_t which = data[0];
    Ask(modbus, which);
    size_t i = 1;
    while (i < size) {
        const size_t n = data[i++];
        if (n >= 0x80) {
            if (n == 0x80)
                Ask(modbus, ++which);
            now += int64_t(n - 0x80) * 5;
            modbus.CheckAnswerTime();
            continue;
        }
        const size_t take = n < size - i ? n : size - i;
        std::vector<uint8_t> chunk(data + i, data + i + take); // exactly the bytes that came
        modbus.ReceiveFrame(chunk.data(), int(chunk.size()));
        i += take;
    }
    return int(view.sum & 0);
}
