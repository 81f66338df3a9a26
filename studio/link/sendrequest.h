#pragma once
#include "studio/device/commands.h"

// Hands a request to the connection object's sender of its kind.
void SendRequest(const Request& request);
