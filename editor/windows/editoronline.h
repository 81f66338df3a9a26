#pragma once
#include <QList>

class QAction;
class QListWidget;
class QPoint;
class QWidget;

// The online side's own controls, which the editor window places in its frame. Each is made
// on the editor window; the online side keeps and deletes them.
struct EditorOnlineControls {
    QWidget* ProgramControl = nullptr; // the top bar's group after the memory banks
    QList<QAction*> ProgramMenu;       // the items of the program-testing menu
    QList<QAction*> BreakpointItems;   // the head of the text's popup menu
    QWidget* WatchList = nullptr;      // under the help pages, in place of the reference text
    QWidget* LinkState = nullptr;      // the status line's field after the message
};

// The editor's online side as the editor window sees it: the control of the program in the
// controller, the executing line and the watch list. The studio attaches it at start-up; an
// editor without it (a test, a benchmark) edits and compiles offline, its places left empty.
class IEditorOnline {
public:
    virtual ~IEditorOnline() = default;
    virtual EditorOnlineControls Controls() const = 0;
    // The watch list's slots from the grid's names again (after a compile).
    virtual void BuildWatchList() = 0;
    // The controller's program runs or stands paused: the watch list is live.
    virtual bool ProgramActive() const = 0;
    // Each time the editor window is shown.
    virtual void EditorShown() = 0;
    // The language switch put the design texts back on the editor's controls.
    virtual void LanguageSwitched() = 0;
    // A right button pressed on the register list (registers) or the variable list: the list
    // whose selected item an add to the watch list takes.
    virtual void WatchSource(QListWidget* list, bool registers) = 0;
    // The popup of the register list (registers) or the variable list offering its selected
    // item for the watch list.
    virtual void WatchAddMenu(QListWidget* list, bool registers, const QPoint& globalPos) = 0;
};
