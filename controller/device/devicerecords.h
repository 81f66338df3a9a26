#pragma once
#include "controller/device/devinfo.h"
#include "controller/device/devstatus.h"
#include "controller/device/dispatchrules.h"
#include "controller/device/params.h"
#include "controller/device/settings.h"
#include "controller/device/watch.h"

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
