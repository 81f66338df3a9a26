#pragma once
#include "platform/hid.h"

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <optional>

// A HID backend held in memory, for tests: devices are added and removed by hand (each a
// device change, delivered on the UI thread like the udev monitor's), input reports are
// injected, written reports are kept, and a device can answer every report it is written.
class FakeHidBackend : public HidBackend {
public:
    struct Device {
        HidDeviceInfo info;          // path is filled by Add when empty
        int outputLength = 65;       // 0 or less: the capabilities cannot be read
        int inputLength = 65;
        bool readWriteAccess = true;
    };
    // Gets the payload after the report ID of each written report and gives the reply
    // payload, which goes back as an input report with ID 1, zero-filled to inputLength.
    using Responder = std::function<std::optional<std::vector<uint8_t>>(const std::vector<uint8_t>& payload)>;

    FakeHidBackend() = default;
    ~FakeHidBackend() override;

    std::string Add(Device device);
    void Remove(const std::string& path);
    // One input report as the device sends it: byte 0 the report ID.
    void Inject(const std::string& path, const std::vector<uint8_t>& report);
    std::vector<std::vector<uint8_t>> Written(const std::string& path) const;
    void ClearWritten(const std::string& path);
    void SetResponder(const std::string& path, Responder responder);
    // A report written through an open connection: kept, and answered by the responder.
    int WriteReport(const std::string& path, const uint8_t* data, size_t length);
    // How many connections to the device are open now.
    int OpenCount(const std::string& path) const;

    std::vector<HidDeviceInfo> Enumerate() override;
    std::unique_ptr<HidConnection> Open(const std::string& path) override;
    int AddChangeHandler(std::function<void()> handler) override;
    void RemoveChangeHandler(int id) override;

    struct Link; // shared with the open connections

private:
    void NotifyChange();
    struct Entry {
        Device device;
        std::vector<std::vector<uint8_t>> written;
        Responder responder;
        std::vector<std::shared_ptr<Link>> links;
    };
    mutable std::mutex mutex_;
    std::map<std::string, Entry> devices_;
    std::vector<std::string> order_;
    std::map<int, std::function<void()>> handlers_;
    int nextHandler_ = 0;
    int nextNode_ = 0;
    QObject context_;
};
