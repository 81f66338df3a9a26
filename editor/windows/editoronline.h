#pragma once

// The editor's online side as the editor window sees it: the control of the program in the
// controller, the executing line and the watch list. The studio attaches it at start-up; an
// editor without it (a test, a benchmark) edits and compiles offline.
class IEditorOnline {
public:
    virtual ~IEditorOnline() = default;
    // The online part of the editor's 40 ms tick, after the status line.
    virtual void MainTimerOnline() = 0;
    // The watch list's slots from the grid's names again (after a compile).
    virtual void BuildWatchList() = 0;
    // The controller's program runs or stands paused: the watch list is live.
    virtual bool ProgramActive() const = 0;
};
