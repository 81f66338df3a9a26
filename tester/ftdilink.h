#pragma once
#include "platform/ftdi.h"
#include "tester/modbus.h"
#include "tester/testerview.h"

#include <QByteArray>
#include <QString>
#include <QThread>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>

class QComboBox;

namespace tester {

// The tester's link to the RS-485 bus through the FTDI cable: opens the chosen converter,
// writes requests on the UI thread and reads responses on a thread of its own, which stamps
// every chunk with the time it was read and hands a copy to the UI thread.
class CFtdi : public QThread, public ModbusLink {
    Q_OBJECT
public:
    explicit CFtdi(TesterView& view, QObject* parent = nullptr);
    // Ends the reader thread and closes the cable.
    ~CFtdi() override;

    int Status = FT_OK;
    FtHandle Handle = nullptr; // written on the UI thread under handleMutex_
    bool Connected = false;
    uint32_t DeviceCount = 0;
    int TxCount = 0;
    std::atomic<int> RxCount{0};
    int RxOkCount = 0;
    uint8_t ReadBuffer[260] = {};
    // Wakes the reader: characters arrived, the handle changed or the loop must end.
    FtEvent RxEvent;

    // Fills the combo with the converters' descriptions and chooses the first; returns
    // the count. With none, or when the list cannot be read, the combo is left alone.
    int ListDevices(QComboBox* combo);
    void Open(const QString& description, int baud);
    void Close();
    bool Send(const uint8_t* frame, int length) override;
    void CountGoodResponse() override { ++RxOkCount; }
    void CheckStatus();
    // Hands one chunk, read at `arrivedMs`, to the receiver.
    void DataReceived(const uint8_t* bytes, int count, int64_t arrivedMs);
    // Hands over every chunk read and not handed over yet, in the order read.
    void DeliverReceived() override;
    // Where received chunks go (the Modbus master), with the time each was read.
    void SetReceiver(std::function<void(const uint8_t*, int, int64_t)> receiver) { receiver_ = std::move(receiver); }
    // Told each time the link opens (true) or closes (false).
    void SetLinkChanged(std::function<void(bool)> changed) { linkChanged_ = std::move(changed); }
    // The clock, in milliseconds, that chunks are stamped with; called on the reader thread.
    // Set before the thread starts (tests pass their own).
    void SetClock(std::function<int64_t()> clock) { clock_ = std::move(clock); }
    // Asks the reader loop to end; it does within one pass.
    void Terminate();

protected:
    void run() override { Execute(); }
    void Execute();

private:
    void LinkLost(quint64 generation);

    TesterView& view_;
    std::function<void(const uint8_t*, int, int64_t)> receiver_;
    std::function<void(bool)> linkChanged_;
    std::function<int64_t()> clock_;
    // Chunks read and not handed over yet, with their time; the reader fills it.
    struct Piece {
        QByteArray bytes;
        int64_t arrivedMs;
    };
    std::mutex inboxMutex_;
    std::deque<Piece> inbox_;
    bool delivering_ = false; // UI thread only
    std::atomic<bool> terminate_{false};
    // The reader uses Handle (queue status, read) only while it holds this; Close takes it.
    std::mutex handleMutex_;
    bool lost_ = false;       // the device hung up; guarded by handleMutex_
    quint64 generation_ = 0;  // counts opens and closes; guarded by handleMutex_
};

} // namespace tester
