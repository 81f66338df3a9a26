#pragma once
#include "studio/device/devinfo.h"
#include "studio/device/devstatus.h"
#include "studio/device/dispatchrules.h"
#include "studio/device/params.h"
#include "studio/device/settings.h"
#include "studio/device/watch.h"

// What the studio knows of the controller it talks to: what the replies brought, the watch
// list the editor asks for, where the settings chains stand, the settings blocks and the
// parameter tables the configuration page edits. One set per studio.
struct DeviceRecords {
    // The parameter tables hold their templates from the start.
    DeviceRecords() { CopyParamTemplates(*this); }

    sDevInfo DevInfo;
    sDevStatus DevStatus;
    sAxisStatus AxisStatus;
    WatchEntry WatchList[kWatchEntries];
    float WatchValues[kWatchEntries] = {};
    SettingsChain SettingsChainState;
    sAxisSettings AxisSettings[kAxisCount];
    sInputSettings InputSettings[kInputCount];
    sAnalogSettings AnalogSettings[kAnalogCount];
    sCommSettings CommSettings[kCommCount];
    sDeviceParam AxisParams[kAxisCount][kAxisParamCount];
    sDeviceParam InputParams[kInputCount][kInputParamCount];
    sDeviceParam AnalogParams[kAnalogCount][kAnalogParamCount];
    sDeviceParam CommParams[kCommCount][kCommParamCount];
};
