#pragma once

// Hands the program editor, its position table, the upload window, the main window and the
// wizards the interfaces through which they reach each other; once, after the windows are
// created.
void ConnectEditorWindows();
