#pragma once
#include <QObject>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// HID devices: an enumeration with hot-plug (a backend), open devices with a reader thread
// each, and a controller that enumerates and hands devices out. The real backend uses
// libudev and hidraw nodes; tests use FakeHidBackend (platform/hidfake.h).

struct HidDeviceInfo {
    std::string path;         // the node; identifies the device while it is plugged in
    std::string productName;  // the USB product string, UTF-8; empty when there is none
    uint16_t vendorId = 0;
    uint16_t productId = 0;
};

// One open device node.
class HidConnection {
public:
    virtual ~HidConnection() = default;
    // Longest output and input report, report-ID byte included; 0 or less when unknown.
    virtual int OutputReportLength() = 0;
    virtual int InputReportLength() = 0;
    // Writes one report whose byte 0 is the report ID; the count written, or -1.
    virtual int Write(const uint8_t* data, size_t length) = 0;
    // Waits up to timeoutMs for one input report and puts it into buffer with its report ID
    // in byte 0; gives its length, 0 after a timeout or Cancel, -1 when the device is gone.
    virtual int Read(uint8_t* buffer, size_t size, int timeoutMs) = 0;
    // Ends a Read in progress on another thread.
    virtual void Cancel() = 0;
};

class HidBackend {
public:
    virtual ~HidBackend() = default;
    virtual std::vector<HidDeviceInfo> Enumerate() = 0;
    // Opens for reading and writing; null without access or when the device is gone.
    virtual std::unique_ptr<HidConnection> Open(const std::string& path) = 0;
    // Handlers run on the UI thread whenever a HID device arrives or leaves.
    virtual int AddChangeHandler(std::function<void()> handler) = 0;
    virtual void RemoveChangeHandler(int id) = 0;
};

// The backend the studio uses: libudev and hidraw unless tests put another in its place.
HidBackend* DefaultHidBackend();
void SetDefaultHidBackend(HidBackend* backend);

// A device of an enumeration. It opens its node on the first access check and keeps it open
// until it is destroyed. Used on the UI thread only; its reader thread hands every input
// report to the UI thread.
class THidDevice {
public:
    THidDevice(HidBackend* backend, HidDeviceInfo info);
    ~THidDevice();
    THidDevice(const THidDevice&) = delete;
    THidDevice& operator=(const THidDevice&) = delete;

    QString ProductName() const { return QString::fromStdString(info_.productName); }
    uint16_t VendorID() const { return info_.vendorId; }
    uint16_t ProductID() const { return info_.productId; }
    const std::string& Path() const { return info_.path; }

    // Whether the node could be opened for reading and writing.
    bool HasReadWriteAccess();
    // The output report length of the capabilities; 0 or less when they cannot be read.
    int OutputReportLength();
    // Writes one report; false when nothing could be written.
    bool WriteFile(const void* buffer, int toWrite, int& written);

    // Setting a handler starts the reader thread, clearing it stops the thread. The handler
    // gets the report ID, the bytes after it and their count, on the UI thread.
    using DataHandler = std::function<void(THidDevice* device, uint8_t reportId, const uint8_t* data, uint16_t size)>;
    void SetOnData(DataHandler handler);
    void SetThreadSleepTime(int ms) { sleepMs_ = ms > 0 ? ms : 1; }

private:
    void StopReader();
    void ReaderLoop();

    HidBackend* backend_;
    HidDeviceInfo info_;
    bool opened_ = false;
    std::unique_ptr<HidConnection> connection_;
    DataHandler onData_;
    std::thread reader_;
    std::atomic<bool> stop_{false};
    int sleepMs_ = 100;
    QObject context_; // reports posted by the reader are delivered here, on the UI thread
};

// Enumerates the devices of a backend and hands them out; reports device changes.
class THidDeviceController {
public:
    explicit THidDeviceController(HidBackend* backend = DefaultHidBackend());
    ~THidDeviceController();
    THidDeviceController(const THidDeviceController&) = delete;
    THidDeviceController& operator=(const THidDeviceController&) = delete;

    void SetDevThreadSleepTime(int ms) { sleepMs_ = ms; }
    int DevThreadSleepTime() const { return sleepMs_; }

    // Called once per device of an enumeration with its index; false ends the enumeration.
    std::function<bool(THidDeviceController* controller, THidDevice* device, int index)> OnEnumerate;
    // Called whenever a HID device arrives or leaves; assigning it calls it once at once.
    void SetOnDeviceChange(std::function<void()> handler);

    // Runs OnEnumerate over the plugged-in devices; gives their number.
    int Enumerate();
    // Hands the device at index of the running enumeration to the caller.
    std::unique_ptr<THidDevice> CheckOutByIndex(int index);

private:
    HidBackend* backend_;
    int sleepMs_ = 100;
    int changeId_ = -1;
    std::function<void()> onDeviceChange_;
    std::vector<std::unique_ptr<THidDevice>> enumerated_;
};
