/*
 * Turns bytes into hex text and a string into program lines, so that tests can state expected
 * records and sources as plain literals.
 */
#include "langtest.h"

#include <cstdio>

std::string Hex(const uint8_t* data, size_t n)
{
    std::string s;
    char buf[4];
    for (size_t i = 0; i < n; ++i) {
        std::snprintf(buf, sizeof buf, i ? " %02X" : "%02X", data[i]);
        s += buf;
    }
    return s;
}

TextSource Program(const std::string& text)
{
    TextSource t;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t nl = text.find('\n', start);
        if (nl == std::string::npos) {
            // A final newline adds no empty line: "A\n" gives one line.
            if (start < text.size())
                t.Lines.push_back(text.substr(start));
            break;
        }
        t.Lines.push_back(text.substr(start, nl - start));
        start = nl + 1;
    }
    return t;
}
