#include "editor/settingsfile.h"

// Stand-ins until the device configuration file is built: nothing is written or read.
__attribute__((weak)) bool SaveControllerSettingsFile(const QString&, QString*) { return true; }
__attribute__((weak)) bool LoadControllerSettingsFile(const QString&, QString*) { return true; }
