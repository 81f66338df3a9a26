#pragma once
// A link and a view that record what the Modbus master does, for tests of the master alone.
#include "common/crc16.h"
#include "tester/modbus.h"

#include <QStringList>
#include <vector>

namespace tester_test {
using Bytes = std::vector<uint8_t>;

struct FakeLink : tester::ModbusLink {
    bool connected = true;
    std::vector<Bytes> sent;
    int good = 0;
    bool Send(const uint8_t* f, int n) override
    {
        sent.emplace_back(f, f + n);
        return connected;
    }
    void CountGoodResponse() override { ++good; }
};

struct FakeView : tester::TesterView {
    bool rxPreview = true;
    QStringList lines;
    std::vector<tester::ResponseFields> responses;
    struct Value {
        uint8_t function;
        uint8_t count;
        Bytes data;
    };
    std::vector<Value> values;
    void ShowConnected() override {}
    void ShowDisconnected() override {}
    void ShowNoDevice() override {}
    bool TxPreviewOn() const override { return true; }
    bool RxPreviewOn() const override { return rxPreview; }
    void AppendMonitorLine(const QString& t, uint32_t) override { lines << t; }
    void ShowResponse(const tester::ResponseFields& f) override { responses.push_back(f); }
    void ShowRegisterValue(uint8_t function, uint8_t count, const uint8_t* data, int size) override
    {
        values.push_back({function, count, Bytes(data, data + size)});
    }
};

inline Bytes WithCrc(Bytes f)
{
    const uint16_t crc = ModbusCrc16(f.data(), f.size());
    f.push_back(uint8_t(crc >> 8));
    f.push_back(uint8_t(crc & 0xFF));
    return f;
}
} // namespace tester_test
