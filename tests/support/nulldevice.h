#pragma once
#include <QFile>
#include <QString>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

// A null device for tests of writers that must write into devices: /dev/null where this
// process cannot replace it, else (as root) a node of the same device in `dir`, so that a
// faulty writer replaces the node, never the system's device. Empty when neither is possible.
inline QString HarmlessNullDevice(const QString& dir)
{
    if (::access("/dev", W_OK) != 0)
        return QStringLiteral("/dev/null");
    const QString node = dir + QStringLiteral("/null");
    if (::mknod(QFile::encodeName(node).constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
        return QString();
    return node;
}
