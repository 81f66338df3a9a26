#pragma once
#include "studio/device/devinfo.h"
#include "studio/device/devstatus.h"
#include "studio/device/dispatchrules.h"
#include "studio/device/watch.h"

// What the studio knows of the controller it talks to: what the replies brought, the watch
// list the editor asks for, and where the settings chains stand. One set per studio.
struct DeviceRecords {
    sDevInfo DevInfo;
    sDevStatus DevStatus;
    sAxisStatus AxisStatus;
    WatchEntry WatchList[kWatchEntries];
    float WatchValues[kWatchEntries] = {};
    SettingsChain SettingsChainState;
};
