#pragma once
#include <QByteArray>
#include <QString>
#include <string>

// Windows-1250, the 8-bit text of program sources, position names and files from the
// Windows version. Characters without a Windows-1250 byte become '?'.
QString Win1250ToQString(const char* data, size_t length);
inline QString Win1250ToQString(const std::string& s) { return Win1250ToQString(s.data(), s.size()); }
inline QString Win1250ToQString(const QByteArray& b) { return Win1250ToQString(b.constData(), size_t(b.size())); }
std::string QStringToWin1250(const QString& text);
// True when every character of the text has a Windows-1250 byte.
bool IsWin1250Encodable(const QString& text);
