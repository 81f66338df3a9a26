#pragma once
#include "platform/hid.h"
#include "platform/hidreport.h"

#include <memory>

// An open hidraw node (fd is taken over) whose reports have the given lengths.
std::unique_ptr<HidConnection> MakeHidrawConnection(int fd, HidReportLengths lengths);
