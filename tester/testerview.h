#pragma once
#include <QString>
#include <cstdint>

namespace tester {

// The response fields of the main window as the Modbus master fills them.
struct ResponseFields {
    QString function;      // EditRcvFunction
    QString status;        // EditErrorCode
    uint32_t statusColor;  // 0xBBGGRR
    QString data;          // EditRcvData
};

// What the link and the Modbus master show in the main window; the main window implements
// it, tests record it.
class TesterView {
public:
    virtual ~TesterView() = default;
    virtual void ShowConnected() = 0;
    virtual void ShowDisconnected() = 0;
    virtual void ShowNoDevice() = 0;
    virtual bool TxPreviewOn() const = 0;
    virtual bool RxPreviewOn() const = 0;
    virtual void AppendMonitorLine(const QString& text, uint32_t color) = 0;
    virtual void ShowResponse(const ResponseFields& fields) = 0;
    // The status field alone (EditErrorCode): what became of a request that got no answer.
    virtual void ShowStatus(const QString& text, uint32_t color) = 0;
    // A good answer to the read of `address`: its function code, its byte count field and
    // the data bytes that came (never more than `size`).
    virtual void ShowRegisterValue(uint16_t address, uint8_t function, uint8_t count, const uint8_t* data,
                                   int size) = 0;
};

// Monitor line colours.
enum : uint32_t { kTxLineColor = 0xFFA500, kRxLineColor = 0x0000FF };

} // namespace tester
