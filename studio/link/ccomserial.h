#pragma once
#include <QObject>
#include <QString>

#include <atomic>
#include <functional>

class Tserial_event;

// The port object of the program: one port open at a time.
Tserial_event& SerialPortObject();

// The COM-port transport: opens and closes the port object for a port name and baud rate,
// keeps the open flag, and hands every received block, as a copy, to the receive callback
// on the UI thread.
class CComSerial {
public:
    // port: the port object to work on (the program's own when none is given).
    explicit CComSerial(int baud, Tserial_event* port = nullptr);
    virtual ~CComSerial();
    CComSerial(const CComSerial&) = delete;
    CComSerial& operator=(const CComSerial&) = delete;

    // 1 on success, 0 on failure; fails at once while the port is open.
    int Open(const QString& portName, int baud);
    void Close();
    void SetRxSize(int size);
    virtual void Send(const void* data, int length);
    // The port object's callback, on its worker thread.
    void SerialEvent(Tserial_event* port, int code);

    bool IsOpen() const { return open_.load(); }
    int Baud() const { return baud_; }
    const QString& PortName() const { return portName_; }

    // Runs on the UI thread with each received block.
    std::function<void(const char* data, int length)> OnReceive;

private:
    Tserial_event* port_;
    int baud_;
    QString portName_;
    std::atomic<bool> open_{false};
    // Counts opens and closes; a block read before the port was closed or opened anew is
    // not delivered after it.
    std::atomic<unsigned> session_{0};
    QObject context_;
};
