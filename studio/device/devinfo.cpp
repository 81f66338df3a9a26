/*
 * Defines the global device-information record; both version numbers start at zero.
 */
#include "studio/device/devinfo.h"

sDevInfo DevInfo;
