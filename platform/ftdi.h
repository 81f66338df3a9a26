#pragma once
// The FTDI USB-serial cable on Linux: the kernel tty of the cable (ftdi_sio) reached with
// termios, the device list from libudev. Every call returns a status, FT_OK on success.
// One handle is used by at most two threads: configuration and writes on one, status
// queries and reads on the other. Close must not run while the other thread queries or
// reads; the caller serialises that. A wait on an FtEvent may run meanwhile: it returns
// early when its device is closed under it.
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

enum FtStatus : int {
    FT_OK = 0,
    FT_INVALID_HANDLE = 1,
    FT_DEVICE_NOT_FOUND = 2,
    FT_DEVICE_NOT_OPENED = 3,
    FT_IO_ERROR = 4,
    FT_INVALID_PARAMETER = 6,
    FT_INVALID_BAUD_RATE = 7,
};

// Purge masks, event bits and line settings as the callers pass them.
enum : uint32_t { FT_PURGE_RX = 1, FT_PURGE_TX = 2 };
enum : uint32_t { FT_EVENT_RXCHAR = 1 };
enum : uint8_t { FT_BITS_7 = 7, FT_BITS_8 = 8 };
enum : uint8_t { FT_STOP_BITS_1 = 0, FT_STOP_BITS_2 = 2 };
enum : uint8_t { FT_PARITY_NONE = 0, FT_PARITY_ODD = 1, FT_PARITY_EVEN = 2 };
enum : uint16_t { FT_FLOW_NONE = 0 };

struct FtDeviceInfo {
    std::string description; // the USB product string (at most 63 bytes)
    std::string serial;      // the USB serial number (at most 15 bytes)
    std::string path;        // the tty device node
};

struct FtDevice;
using FtHandle = FtDevice*;

// Waitable for received characters: wakes a waiting thread when a device registered with
// FtSetEventNotification has characters (or has gone away), or when Set() is called.
// One object serves for the life of the program; it holds an eventfd.
class FtEvent {
public:
    FtEvent();
    ~FtEvent();
    FtEvent(const FtEvent&) = delete;
    FtEvent& operator=(const FtEvent&) = delete;

    void Set();
    // True when woken (characters, hang-up of the device or Set), false on time-out.
    // A negative time-out waits without limit. Consumes a pending Set.
    bool Wait(int timeoutMs);

private:
    friend FtStatus FtSetEventNotification(FtHandle, uint32_t, FtEvent*);
    friend FtStatus FtClose(FtHandle);
    int wakeFd_ = -1;
    std::atomic<int> deviceFd_{-1}; // the registered device, -1 when none
};

// The converters plugged in: the tty devices whose USB vendor is 0x0403, in the order of
// their device nodes. The environment variable TQ527_FTDI_DEVICE=/path adds one device
// (first in the list, the path as its description) when that path exists.
FtStatus FtCreateDeviceList(std::vector<FtDeviceInfo>& devices);
FtStatus FtCountDevices(uint32_t& count);

// Opens the first device whose description is the given text, exclusively, in raw mode.
FtStatus FtOpenByDescription(const std::string& description, FtHandle& handle);
// Any positive rate; rates without a standard tty constant go through the custom-rate call.
// A rate that the driver does not take (read back off by more than 3 %) is refused.
FtStatus FtSetBaudRate(FtHandle handle, uint32_t baud);
FtStatus FtSetDataCharacteristics(FtHandle handle, uint8_t bits, uint8_t stopBits, uint8_t parity);
FtStatus FtSetFlowControl(FtHandle handle, uint16_t flow, uint8_t xon, uint8_t xoff);
FtStatus FtPurge(FtHandle handle, uint32_t mask);
// Registers the device with the event for the events in mask (FT_EVENT_RXCHAR); mask 0
// or a null event removes the registration.
FtStatus FtSetEventNotification(FtHandle handle, uint32_t mask, FtEvent* event);
// rxBytes waiting to be read, txBytes waiting to be sent, events bit FT_EVENT_RXCHAR while
// characters wait. FT_IO_ERROR when the device has gone away.
FtStatus FtGetStatus(FtHandle handle, uint32_t& rxBytes, uint32_t& txBytes, uint32_t& events);
// The receive side of FtGetStatus alone, one system call fewer: rxBytes waiting to be read,
// FT_IO_ERROR when the device has gone away.
FtStatus FtGetQueueStatus(FtHandle handle, uint32_t& rxBytes);
// readMs: the longest pause between two bytes of one read. writeMs: how long a write may
// wait for room in the queue (0: the default bound of one second).
FtStatus FtSetTimeouts(FtHandle handle, uint32_t readMs, uint32_t writeMs);
// Reads what waits, then goes on until `size` bytes are in or the read time-out passes
// without a further byte. `got` may be 0.
FtStatus FtRead(FtHandle handle, uint8_t* buffer, uint32_t size, uint32_t& got);
// Writes the whole buffer unless the device fails or the write time-out passes; `written`
// tells how much went out.
FtStatus FtWrite(FtHandle handle, const uint8_t* data, uint32_t size, uint32_t& written);
// Closes the device; a null handle is refused with FT_INVALID_HANDLE and nothing happens.
FtStatus FtClose(FtHandle handle);
