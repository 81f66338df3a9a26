/*
 * Finds a HID device by product name and carries payloads to and from it. A device change drops
 * the old list and enumerates again; Enumerate refills the list with owned devices, from which the
 * matching one becomes active. Send and the data callback then work through that device until the
 * next change.
 */
#include "controller/link/ccomhid.h"

#include "platform/hid.h"

#include <algorithm>
#include <cstring>

CComHID::CComHID(THidDeviceController* controller)
    : HidController(controller)
{
    HidController->SetDevThreadSleepTime(100);
    HidController->OnEnumerate = [this](THidDeviceController* c, THidDevice* d, int i) { return Enumerate(c, d, i); };
    // Runs once at once and finds nothing: the product name is still empty.
    HidController->SetOnDeviceChange([this] { DeviceChange(); });
}

CComHID::~CComHID()
{
    // Both callbacks capture this, and the controller object is not owned here, so they are
    // detached before this object goes.
    HidController->SetOnDeviceChange(nullptr);
    HidController->OnEnumerate = nullptr;
}

void CComHID::DeviceChange()
{
    // Cleared first, because it points into the list whose devices the next line gives up.
    HidActiveDevice = nullptr;
    HidDeviceList.clear(); // gives up the devices of the previous enumeration
    HidController->Enumerate();
    std::string opened;
    if (HidDeviceList.empty()) {
        Open = 0;
    } else {
        // There is no early exit: among several matches, the last one decides Open and the active
        // device.
        for (Entry& e : HidDeviceList) {
            if (e.text != ProductName || !e.device)
                continue;
            HidActiveDevice = e.device.get();
            if (HidActiveDevice->HasReadWriteAccess()) {
                HidActiveDevice->SetOnData([this](THidDevice* d, uint8_t id, const uint8_t* data, uint16_t size) {
                    DataArrived(d, id, data, size);
                });
                Open = 1;
                opened = HidActiveDevice->Path();
            } else {
                HidActiveDevice->SetOnData(nullptr);
                Open = 0;
                opened.clear();
            }
        }
    }
    // A rescan that finds the same path open is not counted; a scan without it empties openPath_,
    // so its return counts.
    if (!opened.empty() && opened != openPath_)
        ++arrivals_;
    openPath_ = opened;
}

bool CComHID::Enumerate(THidDeviceController* controller, THidDevice* device, int index)
{
    Entry e;
    const QString product = device->ProductName();
    e.text = !product.isEmpty() ? product
                                : QString::asprintf("Device VID=%04X PID=%04X", unsigned(device->VendorID()),
                                                    unsigned(device->ProductID()));
    e.device = controller->CheckOutByIndex(index);
    HidDeviceList.push_back(std::move(e));
    Open = 0;
    return true;
}

void CComHID::DataArrived(THidDevice*, uint8_t, const void* data, uint16_t size)
{
    if (OnReceive)
        OnReceive(static_cast<const char*>(data), size);
}

bool CComHID::Send(const void* data, int length)
{
    if (!Open || !HidActiveDevice || length < 0)
        return false;
    const int reportLength = HidActiveDevice->OutputReportLength();
    if (reportLength <= 0)
        return false; // capabilities not readable: the request is lost
    std::vector<uint8_t> report(size_t(reportLength), 0);
    report[0] = 1;
    // One byte goes to the report ID: with a report length of 65, at most 64 payload bytes fit,
    // and a 10-byte payload leaves 54 zeros.
    const int n = std::min(length, reportLength - 1);
    if (n > 0 && data)
        std::memcpy(report.data() + 1, data, size_t(n));
    int written = 0;
    return HidActiveDevice->WriteFile(report.data(), reportLength, written);
}
