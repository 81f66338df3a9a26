/*
 * Sends each ShowModal call to the installed hook or, without one, to ExecModal, after making sure
 * that a wizard's controls exist.
 */
#include "editor/wizards/modal.h"

#include "editor/wizards/wizardform.h"
#include "platform/msgbox.h"

#include <QDialog>

namespace {
ModalHook& Hook()
{
    static ModalHook hook;
    return hook;
}
} // namespace

int ShowModal(QDialog& dialog)
{
    // A stand-in loop reads the controls without showing them.
    if (auto* wizard = qobject_cast<TWizardForm*>(&dialog))
        wizard->EnsureBuilt();
    if (Hook())
        return Hook()(dialog);
    return ExecModal(dialog);
}

ModalHook SetModalHook(ModalHook hook)
{
    // Taken out first, because the assignment below overwrites the stored hook.
    ModalHook previous = std::move(Hook());
    Hook() = std::move(hook);
    return previous;
}
