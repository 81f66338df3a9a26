#pragma once
#include <QString>
#include <functional>

class QDialog;
class QWidget;

// Flags and answers as the Windows message box has them, so callers read the same.
enum : unsigned {
    MB_OK = 0x00, MB_OKCANCEL = 0x01, MB_YESNOCANCEL = 0x03, MB_YESNO = 0x04,
    MB_ICONERROR = 0x10, MB_ICONQUESTION = 0x20, MB_ICONWARNING = 0x30, MB_ICONINFORMATION = 0x40,
};
enum : int { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

struct MessageBoxRequest {
    QString text;
    QString caption;
    unsigned flags = 0;
    unsigned buttons() const { return flags & 0x0F; }
    unsigned icon() const { return flags & 0xF0; }
};

// Shows a modal box and returns the answer (IDOK, IDCANCEL, IDYES, IDNO).
int AppMessageBox(const QString& text, const QString& caption, unsigned flags, QWidget* parent = nullptr);
// Shows the box (OK only) once the event under way has been handled, not from inside it:
// a box opened while a reply is handled runs a nested event loop in which the next replies
// and the link's timers run with that reply half handled. `after` runs once the box is closed.
void PostMessageBox(const QString& text, const QString& caption, unsigned flags, QWidget* parent = nullptr,
                    std::function<void()> after = {});
// A box with the application title as caption and an OK button.
void ShowMessage(const QString& text);

// Makes a box or dialog that is about to be shown stand above every window of the program: a
// window manager keeps a dialog above the window it belongs to, and a shown window that stays on
// top of the others would cover it otherwise. The dialog stays placed over its own parent.
void StandAboveWindows(QWidget* dialog);
// Runs a dialog modally, standing above every window, and gives the keyboard back to the window
// that had it once the dialog has closed: a window manager hands it to a window of its own
// choosing, one that stays on top of the others never.
int ExecModal(QDialog& dialog);

// Called as every box opens, one a test hook answers included: a window that acts while a
// key or button is held stops before the box takes the keyboard and the mouse.
void AddMessageBoxOpeningObserver(std::function<void()> observer);

// Tests answer boxes through a hook instead of a modal loop. Returns the previous hook.
using MessageBoxHook = std::function<int(const MessageBoxRequest&)>;
MessageBoxHook SetMessageBoxHook(MessageBoxHook hook);
