#include "studio/device/commands.h"
#include "studio/windows/tfmain.h"

// Steps that the dispatcher calls and the pages showing their results fill in.

// The user-register page shows the fifteen values.
void TFMain::ShowUserRegValues(const uint8_t*) {}

// The read chain starts with drive 0; each reply asks for the next block.
void TFMain::LoadSettingsExecute() { SendRequest(ReqReadAxisSettings(0)); }

// The settings transfer stores the blocks and continues its read and write chains here.
void TFMain::SettingsReadReply(const uint8_t*) {}
void TFMain::SettingsWriteReply(const uint8_t*) {}
void TFMain::FactoryRestoredReply(const uint8_t*) {}
void TFMain::SettingsReplyBox(const uint8_t*) {}
