#include "studio/link/ccomserial.h"

#include "platform/serial.h"

#include <QByteArray>
#include <QMetaObject>

Tserial_event& SerialPortObject()
{
    static Tserial_event port;
    return port;
}

CComSerial::CComSerial(int baud, Tserial_event* port)
    : port_(port ? port : &SerialPortObject()), baud_(baud)
{
    port_->SetCallback([this](Tserial_event* p, int code) { SerialEvent(p, code); });
}

CComSerial::~CComSerial()
{
    Close();
    port_->SetCallback(nullptr);
}

int CComSerial::Open(const QString& portName, int baud)
{
    if (open_.load())
        return 0;
    portName_ = portName;
    baud_ = baud;
    port_->SetRxSize(67);
    port_->SetReadInterval(20);
    ++session_;
    const QByteArray name = portName.toLocal8Bit();
    // Set before the worker starts, so that a worker that ends at once leaves it clear.
    open_ = true;
    if (port_->Open(name.constData(), baud, 0, 8, false) != Tserial_event::OPEN_OK) {
        open_ = false;
        return 0;
    }
    return 1;
}

void CComSerial::Close()
{
    if (open_.load())
        port_->Close();
    ++session_;
}

void CComSerial::SetRxSize(int size) { port_->SetRxSize(size); }

void CComSerial::Send(const void* data, int length)
{
    if (open_.load())
        port_->Send(data, length);
}

void CComSerial::SerialEvent(Tserial_event* port, int code)
{
    switch (code) {
    case Tserial_event::SERIAL_CONNECTED:
        open_ = true;
        break;
    case Tserial_event::SERIAL_DISCONNECTED:
        open_ = false;
        break;
    case Tserial_event::SERIAL_DATA_ARRIVAL: {
        if (!open_.load())
            return; // not re-armed: the port is going away
        const QByteArray block(port->RxBuffer(), port->RxCount());
        const unsigned session = session_.load();
        QMetaObject::invokeMethod(
            &context_,
            [this, block, session] {
                if (session == session_.load() && OnReceive)
                    OnReceive(block.constData(), int(block.size()));
            },
            Qt::QueuedConnection);
        port->RxDone();
        break;
    }
    default:
        break;
    }
}
