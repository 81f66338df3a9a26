#pragma once
#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

// Hex text ("0A 00 F4 01") to bytes, and back, for readable byte tables.
inline std::vector<uint8_t> Hex(const char* text)
{
    const QByteArray b = QByteArray::fromHex(QByteArray(text).replace(' ', ""));
    return std::vector<uint8_t>(b.begin(), b.end());
}

inline QString ToHex(const uint8_t* p, int n)
{
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(p), n).toHex(' ')).toUpper();
}

// A received payload as the transports hand it over: zero-filled to 63 bytes.
inline std::array<uint8_t, 63> Payload(const std::vector<uint8_t>& bytes)
{
    std::array<uint8_t, 63> p{};
    for (size_t i = 0; i < bytes.size() && i < p.size(); ++i)
        p[i] = bytes[i];
    return p;
}

#include <ostream>
// Readable QStrings in test failures.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
