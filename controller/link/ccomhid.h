#pragma once
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class THidDevice;
class THidDeviceController;

// The USB HID transport: finds the controller among the HID devices by its product name,
// writes each payload as one output report and hands each input report to the receive
// callback. Everything here runs on the UI thread.
class CComHID {
public:
    explicit CComHID(THidDeviceController* controller);
    virtual ~CComHID();
    CComHID(const CComHID&) = delete;
    CComHID& operator=(const CComHID&) = delete;

    void SetDeviceName(const QString& name) { ProductName = name; }
    // Enumerates and opens the device whose product name matches; the controller's
    // device-change event, and the connect of the connection object.
    void DeviceChange();
    // Per device of an enumeration.
    bool Enumerate(THidDeviceController* controller, THidDevice* device, int index);
    void DataArrived(THidDevice* device, uint8_t reportId, const void* data, uint16_t size);
    // False when nothing could be written (closed, no capabilities, the write refused).
    virtual bool Send(const void* data, int length);

    // Counts the opens of a device that was not open just before: a controller plugged in
    // anew, or found again after it had gone.
    unsigned Arrivals() const { return arrivals_; }

    QString ProductName;
    int Open = 0; // a matching device with read and write access is open
    std::function<void(const char* data, int length)> OnReceive;

    struct Entry {
        QString text;
        std::unique_ptr<THidDevice> device;
    };
    std::vector<Entry> HidDeviceList;
    THidDevice* HidActiveDevice = nullptr;
    THidDeviceController* HidController;

private:
    std::string openPath_; // the device open after the last device change
    unsigned arrivals_ = 0;
};
