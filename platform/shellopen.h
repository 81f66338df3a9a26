#pragma once
#include <QUrl>
#include <functional>

// Asks the desktop to open an address with its handler (the default browser for a web
// address). A failure is not reported.
void ShellOpen(const QUrl& url);

// Tests see the address instead of starting a browser. Returns the previous hook.
using ShellOpenHook = std::function<void(const QUrl&)>;
ShellOpenHook SetShellOpenHook(ShellOpenHook hook);
