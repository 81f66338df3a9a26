#pragma once

// Hands the program editor, its position table, the upload window, the main window and the
// wizards the interfaces through which they reach each other; once, after the windows are
// created.
void ConnectEditorWindows();

class StudioCore;
// The core whose compiled program the upload opened from the editor sends.
void AttachEditorHostCore(StudioCore* core);
