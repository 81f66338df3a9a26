#pragma once
#include "controller/core/studiocore.h"

// Tests arrange the core's state as replies and the user would have left it; they read it
// through the core's own accessors.
struct StudioCoreTestAccess {
    static DeviceRecords& Device(StudioCore& core) { return core.device_; }
    static UploadImages& Images(StudioCore& core) { return core.images_; }
    static uint8_t& PollState(StudioCore& core) { return core.pollState_; }
    static int& ProgramCrc(StudioCore& core) { return core.programCrc_; }
    static bool& SettingsReadPending(StudioCore& core) { return core.settingsReadPending_; }
};

inline DeviceRecords& DeviceOf(StudioCore* core) { return StudioCoreTestAccess::Device(*core); }
inline UploadImages& ImagesOf(StudioCore* core) { return StudioCoreTestAccess::Images(*core); }
