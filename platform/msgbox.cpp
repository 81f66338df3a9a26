/*
 * Shows modal message boxes through Qt, taking Windows style flags and giving back Windows style
 * answers. ShowMessage and PostMessageBox both lead to AppMessageBox, which runs the observers,
 * lets an installed hook answer in place of a box, and otherwise builds a QMessageBox for
 * ExecModal. ExecModal uses StandAboveWindows for the stacking and hands the focus back
 * afterwards. The hook and the observers are shared by the whole program without a lock, so they
 * belong to the GUI thread.
 */
#include "platform/msgbox.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QMetaObject>
#include <QPointer>
#include <QWindow>
#include <vector>

namespace {
// A static inside the function is built on first use, so a caller running during static
// initialisation finds it ready. An empty hook means real boxes.
MessageBoxHook& Hook()
{
    static MessageBoxHook hook;
    return hook;
}

std::vector<std::function<void()>>& OpeningObservers()
{
    static std::vector<std::function<void()>> observers;
    return observers;
}
} // namespace

void AddMessageBoxOpeningObserver(std::function<void()> observer)
{
    OpeningObservers().push_back(std::move(observer));
}

MessageBoxHook SetMessageBoxHook(MessageBoxHook hook)
{
    MessageBoxHook old = std::move(Hook());
    Hook() = std::move(hook);
    return old;
}

void StandAboveWindows(QWidget* dialog)
{
    QWidget* onTop = nullptr;
    // With several matches the last one in the list wins; hidden and minimized windows do not
    // count.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = w->windowType();
        if (w != dialog && w->isVisible() && !w->isMinimized() && (w->windowFlags() & Qt::WindowStaysOnTopHint)
            && type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen)
            onTop = w;
    }
    if (dialog->windowFlags() & Qt::WindowStaysOnTopHint)
        return;
    // The window it belongs to for the window manager: the one on top while it is shown, its own
    // parent's otherwise (a dialog shown again after the other one was closed).
    QWidget* owner = onTop ? onTop : dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
    // winId() forces the native window into being; before that windowHandle() is null and no
    // transient parent could be set.
    dialog->winId();
    if (owner)
        owner->winId();
    if (QWindow* window = dialog->windowHandle())
        window->setTransientParent(owner ? owner->windowHandle() : nullptr);
}

int ExecModal(QDialog& dialog)
{
    // A QPointer, since the window may be deleted while the dialog's nested event loop runs.
    const QPointer<QWidget> had = QApplication::activeWindow();
    StandAboveWindows(&dialog);
    const int result = dialog.exec();
    // Asked of the window system in any case: the window still counts as active while the
    // closed dialog, its transient, has not yet given the focus up.
    if (had && had != &dialog && had->isVisible() && had->windowHandle())
        had->windowHandle()->requestActivate();
    return result;
}

int AppMessageBox(const QString& text, const QString& caption, unsigned flags, QWidget* parent)
{
    const MessageBoxRequest req{text, caption, flags};
    for (const auto& observer : OpeningObservers())
        observer();
    if (Hook())
        return Hook()(req);

    QMessageBox box(parent ? parent : QApplication::activeWindow());
    box.setText(text);
    box.setWindowTitle(caption);
    box.setAccessibleName(caption); // what a screen reader announces as the box opens
    switch (req.icon()) {
    case MB_ICONERROR: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONWARNING: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default: box.setIcon(QMessageBox::NoIcon); break;
    }
    switch (req.buttons()) {
    case MB_OKCANCEL: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case MB_YESNOCANCEL: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel); break;
    case MB_YESNO: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    default: box.setStandardButtons(QMessageBox::Ok); break;
    }
    switch (ExecModal(box)) {
    case QMessageBox::Ok: return IDOK;
    case QMessageBox::Yes: return IDYES;
    case QMessageBox::No: return IDNO;
    // For a result other than the three above, an OK-only box answers IDOK and the others
    // IDCANCEL, which a Yes/No box has no button for.
    default: return req.buttons() == MB_OK ? IDOK : IDCANCEL;
    }
}

void PostMessageBox(const QString& text, const QString& caption, unsigned flags, QWidget* parent,
                    std::function<void()> after)
{
    QPointer<QWidget> owner(parent);
    const bool hadParent = parent != nullptr;
    QMetaObject::invokeMethod(
        qApp,
        [text, caption, flags, owner, hadParent, after = std::move(after)] {
            // A parent that was given and has since been deleted cancels the box and `after` with
            // it; a null parent from the start still shows the box.
            if (hadParent && !owner)
                return;
            AppMessageBox(text, caption, flags, owner.data());
            if (after)
                after();
        },
        Qt::QueuedConnection);
}

void ShowMessage(const QString& text)
{
    AppMessageBox(text, QApplication::applicationName(), MB_OK);
}
