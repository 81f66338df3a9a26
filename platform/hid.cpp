/*
 * Hands out HID devices of a backend and carries their input reports to the UI thread. The
 * controller's Enumerate wraps each backend entry in a THidDevice, and the OnEnumerate callback
 * takes the ones it wants through CheckOutByIndex. A device opens its node on first use; setting a
 * data handler starts a reader thread that waits in Read and posts each report to context_, so the
 * handler runs on the UI thread.
 */
#include "platform/hid.h"
#include "platform/hidreport.h"

#include <QMetaObject>

#include <vector>

std::unique_ptr<HidBackend> MakeUdevHidBackend(); // hidraw.cpp

namespace {
HidBackend*& TestBackend()
{
    static HidBackend* backend = nullptr;
    return backend;
}
} // namespace

HidBackend* DefaultHidBackend()
{
    if (TestBackend())
        return TestBackend();
    // Built on the first call that finds no test backend, so a test that sets its own beforehand
    // does not create this one.
    static std::unique_ptr<HidBackend> udev = MakeUdevHidBackend();
    return udev.get();
}

void SetDefaultHidBackend(HidBackend* backend) { TestBackend() = backend; }

THidDevice::THidDevice(HidBackend* backend, HidDeviceInfo info)
    : backend_(backend), info_(std::move(info))
{
}

THidDevice::~THidDevice() { StopReader(); }

bool THidDevice::HasReadWriteAccess()
{
    if (!opened_) {
        // Set before the attempt, so a failed Open is remembered and not tried again.
        opened_ = true;
        connection_ = backend_->Open(info_.path);
    }
    return connection_ != nullptr;
}

int THidDevice::OutputReportLength() { return HasReadWriteAccess() ? connection_->OutputReportLength() : -1; }

bool THidDevice::WriteFile(const void* buffer, int toWrite, int& written)
{
    written = 0;
    if (!HasReadWriteAccess() || toWrite <= 0)
        return false;
    const int n = connection_->Write(static_cast<const uint8_t*>(buffer), size_t(toWrite));
    written = n > 0 ? n : 0;
    return n == toWrite;
}

void THidDevice::SetOnData(DataHandler handler)
{
    onData_ = std::move(handler);
    if (!onData_) {
        StopReader();
        return;
    }
    // A reader already started needs no restart for a new handler, since onData_ is looked up at
    // delivery.
    if (reader_.joinable() || !HasReadWriteAccess())
        return;
    stop_ = false;
    reader_ = std::thread([this] { ReaderLoop(); });
}

void THidDevice::StopReader()
{
    if (!reader_.joinable())
        return;
    // The flag goes first: Cancel only makes Read return 0, and the loop would otherwise go back
    // to waiting.
    stop_ = true;
    connection_->Cancel();
    reader_.join();
}

void THidDevice::ReaderLoop()
{
    std::vector<uint8_t> buffer(kHidMaxReportLength);
    while (!stop_.load()) {
        const int n = connection_->Read(buffer.data(), buffer.size(), sleepMs_);
        if (n < 0)
            break; // the device is gone; the device change that follows takes it away
        if (n == 0)
            continue;
        // A copy, because the next Read overwrites buffer while this report still waits in the
        // event queue.
        std::vector<uint8_t> report(buffer.begin(), buffer.begin() + n);
        QMetaObject::invokeMethod(
            &context_,
            [this, report = std::move(report)] {
                // The handler may have been cleared since the report was posted. A 65-byte report
                // arrives as its ID and 64 bytes.
                if (onData_)
                    onData_(this, report[0], report.data() + 1, uint16_t(report.size() - 1));
            },
            Qt::QueuedConnection);
    }
}

THidDeviceController::THidDeviceController(HidBackend* backend)
    : backend_(backend)
{
}

THidDeviceController::~THidDeviceController()
{
    if (changeId_ >= 0)
        backend_->RemoveChangeHandler(changeId_);
}

void THidDeviceController::SetOnDeviceChange(std::function<void()> handler)
{
    onDeviceChange_ = std::move(handler);
    if (changeId_ < 0)
        changeId_ = backend_->AddChangeHandler([this] {
            if (onDeviceChange_)
                onDeviceChange_();
        });
    if (onDeviceChange_)
        onDeviceChange_();
}

int THidDeviceController::Enumerate()
{
    enumerated_.clear();
    const std::vector<HidDeviceInfo> devices = backend_->Enumerate();
    for (const HidDeviceInfo& info : devices) {
        enumerated_.push_back(std::make_unique<THidDevice>(backend_, info));
        enumerated_.back()->SetThreadSleepTime(sleepMs_);
    }
    for (size_t i = 0; i < enumerated_.size(); ++i) {
        THidDevice* device = enumerated_[i].get();
        if (OnEnumerate && !OnEnumerate(this, device, int(i)))
            break;
    }
    // Devices nobody checked out are given up with the enumeration.
    std::vector<std::unique_ptr<THidDevice>> left;
    // Emptied before the devices are destroyed, so from here on CheckOutByIndex gives null for
    // every index.
    left.swap(enumerated_);
    return int(devices.size());
}

// Leaves a null in the slot, so the indexes of the running enumeration stay valid; asking twice
// for one index gives null.
std::unique_ptr<THidDevice> THidDeviceController::CheckOutByIndex(int index)
{
    if (index < 0 || size_t(index) >= enumerated_.size())
        return nullptr;
    return std::move(enumerated_[size_t(index)]);
}
