#pragma once
// A test program's own X server (Xvfb) with the openbox window manager, for what only a real
// window manager decides: which window stands above which, and which window the keyboard goes
// to when a box closes. Keys reach the windows as a user's do, through the X server (xdotool).
//
// Start it before main, so that the program's QApplication connects to it:
//   static const bool onX = StartOwnWindowManager();
// Without Xvfb, openbox, xdotool or xprop the program runs offscreen and WindowManagerMissing()
// says what is missing, for the tests to skip with.
#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <poll.h>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace windowmanager {

inline QString& Missing()
{
    static QString missing;
    return missing;
}

inline bool OnPath(const char* tool)
{
    const char* path = std::getenv("PATH");
    const std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        const size_t end = dirs.find(':', start);
        const std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!dir.empty() && access((dir + "/" + tool).c_str(), X_OK) == 0)
            return true;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return false;
}

// A child that ends with this program, however it ends. `keepFd` stays open in it.
inline pid_t Spawn(const std::vector<std::string>& args, int keepFd = -1)
{
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid != 0)
        return pid < 0 ? 0 : pid;
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent)
        _exit(1);
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    for (int fd = 3; fd < 256; ++fd)
        if (fd != keepFd)
            close(fd);
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
}

struct Servers {
    pid_t xvfb = 0;
    pid_t wm = 0;
    ~Servers()
    {
        for (pid_t p : {wm, xvfb})
            if (p > 0) {
                kill(p, SIGTERM);
                waitpid(p, nullptr, 0);
            }
    }
};

inline Servers& Running()
{
    static Servers servers;
    return servers;
}

// Whether the window manager has taken the screen: it names itself on the root window.
inline bool WindowManagerUp()
{
    QProcess p;
    p.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
    return p.waitForFinished(5000) && p.exitCode() == 0 && p.readAllStandardOutput().contains("window id");
}
} // namespace windowmanager

inline QString WindowManagerMissing() { return windowmanager::Missing(); }

inline bool StartOwnWindowManager()
{
    using namespace windowmanager;
    for (const char* tool : {"Xvfb", "openbox", "xdotool", "xprop"})
        if (!OnPath(tool)) {
            Missing() = QStringLiteral("%1 is not installed (Debian packages xvfb, openbox, xdotool, x11-utils)")
                            .arg(QLatin1String(tool));
            return false;
        }
    // Xvfb picks a free display and writes its number on the descriptor given.
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    Running().xvfb = Spawn(
        {"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"}, fds[1]);
    close(fds[1]);
    std::string number;
    pollfd in{fds[0], POLLIN, 0};
    char ch = 0;
    while (Running().xvfb && poll(&in, 1, 20000) > 0 && read(fds[0], &ch, 1) == 1 && ch != '\n')
        number += ch;
    close(fds[0]);
    if (number.empty()) {
        Missing() = QStringLiteral("Xvfb did not start");
        return false;
    }
    setenv("DISPLAY", (":" + number).c_str(), 1);
    Running().wm = Spawn({"openbox", "--sm-disable"});
    // Bounded: openbox names itself on the root window once it manages the screen.
    timespec pause{0, 20 * 1000 * 1000};
    bool up = false;
    for (int i = 0; i < 500 && !up; ++i) {
        up = WindowManagerUp();
        if (!up)
            nanosleep(&pause, nullptr);
    }
    if (!up) {
        Missing() = QStringLiteral("openbox did not start");
        return false;
    }
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    return true;
}

// The top-level X windows in the window manager's stacking order, bottom first.
inline QList<qulonglong> StackingOrder()
{
    QProcess p;
    p.start(QStringLiteral("xprop"),
            {QStringLiteral("-root"), QStringLiteral("-notype"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
    QList<qulonglong> ids;
    if (!p.waitForFinished(5000))
        return ids;
    const QByteArray out = p.readAllStandardOutput();
    const qsizetype at = out.indexOf('#');
    if (at < 0)
        return ids;
    for (const QByteArray& part : out.mid(at + 1).split(',')) {
        bool ok = false;
        const qulonglong id = part.trimmed().toULongLong(&ok, 16);
        if (ok)
            ids << id;
    }
    return ids;
}

// A key pressed and released as on the keyboard, to the window the X server gives it to.
inline void PressKey(const char* key)
{
    QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QLatin1String(key)});
}
