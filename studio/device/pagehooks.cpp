#include "studio/device/commands.h"
#include "studio/windows/tfmain.h"

// Steps that the dispatcher calls and the pages showing their results fill in.

// The user-register page shows the fifteen values.
void TFMain::ShowUserRegValues(const uint8_t*) {}

