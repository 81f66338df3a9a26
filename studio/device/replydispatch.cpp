#include "studio/windows/tfmain.h"

// The reply dispatcher and poll cycle of the main window.

void TFMain::HandleReply(const uint8_t*) {}

void TFMain::PollStep() {}
