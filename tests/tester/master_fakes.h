#pragma once
// A link and a view that record what the Modbus master does, for tests of the master alone.
#include "common/crc16.h"
#include "tester/modbus.h"

#include <QStringList>
#include <functional>
#include <utility>
#include <vector>

namespace tester_test {
using Bytes = std::vector<uint8_t>;

struct FakeLink : tester::ModbusLink {
    bool connected = true;
    std::vector<Bytes> sent; // every frame the master tried to write
    int good = 0;
    // Pieces read from the cable and not handed over yet, each with its arrival time; the
    // master takes them through `deliver` when it asks for them.
    std::vector<std::pair<Bytes, int64_t>> inbox;
    std::function<void(const Bytes&, int64_t)> deliver;
    bool Send(const uint8_t* f, int n) override
    {
        sent.emplace_back(f, f + n);
        return connected;
    }
    void CountGoodResponse() override { ++good; }
    void DeliverReceived() override
    {
        std::vector<std::pair<Bytes, int64_t>> pieces;
        pieces.swap(inbox);
        for (const auto& [bytes, at] : pieces)
            deliver(bytes, at);
    }
};

struct FakeView : tester::TesterView {
    bool rxPreview = true;
    QStringList lines;
    std::vector<tester::ResponseFields> responses;
    QStringList statuses; // shown alone, without a response
    QString status;       // what the status field shows now, either way
    struct Value {
        uint16_t address;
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
    void ShowResponse(const tester::ResponseFields& f) override
    {
        responses.push_back(f);
        status = f.status;
    }
    void ShowStatus(const QString& text, uint32_t) override
    {
        statuses << text;
        status = text;
    }
    void ShowRegisterValue(uint16_t address, uint8_t function, uint8_t count, const uint8_t* data, int size) override
    {
        values.push_back({address, function, count, Bytes(data, data + size)});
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
