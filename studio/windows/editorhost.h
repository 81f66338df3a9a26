#pragma once

// Hands the program editor, its position table, the upload window and the main window the
// interfaces through which they reach each other; once, after the windows are created.
void ConnectEditorWindows();
