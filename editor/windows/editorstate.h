#pragma once
#include "editor/windows/textsearch.h"

#include <QString>
#include <cstdint>
#include <string>

// The program editor's state, one copy for the process: the editor window holds it.
struct TEditorState {
    // The current program's file; set by open and save.
    QString ProgramPath;
    // The text was changed since the last open or save.
    bool ProgramModified = false;
    QString EditorIniPath;
    // The status line's message and the 40 ms ticks it stays (negative: until the next).
    QString StatusText;
    int32_t StatusTicks = 0;
    // The direction in which the command panel slides (false: open).
    bool CommandPanelCollapsed = false;
    // The console's height, kept while the console is hidden.
    int32_t ConsoleSavedHeight = 0;
    // The line of the popup menu's line cut and copy.
    std::string LineClipboard;
    // The find and replace dialogs' options, kept between dialogs.
    TSearchOptions SearchOptions;
};
