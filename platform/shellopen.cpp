/*
 * Hands an address to the process-wide hook if one is set, otherwise to the desktop; setting an
 * empty hook restores the desktop.
 */
#include "platform/shellopen.h"

#include <QDesktopServices>
#include <utility>

namespace {
ShellOpenHook& Hook()
{
    static ShellOpenHook hook;
    return hook;
}
} // namespace

void ShellOpen(const QUrl& url)
{
    if (Hook()) {
        Hook()(url);
        return;
    }
    QDesktopServices::openUrl(url);
}

ShellOpenHook SetShellOpenHook(ShellOpenHook hook) { return std::exchange(Hook(), std::move(hook)); }
