#pragma once
#include <cstdint>
#include <string_view>

// The value strtod gives in the C locale for a text of an optional sign, digits and at most
// one point (here the character point), worked out without the call: at most 15 digits make
// an exact integer, and one division by an exact power of ten rounds as strtod does. False
// for any other text and for more digits; the caller then takes the long way.
inline bool PlainDecimalValue(std::string_view s, char point, double& value)
{
    static constexpr double kPow10[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    size_t i = 0;
    const bool negative = !s.empty() && s[0] == '-';
    if (!s.empty() && (s[0] == '-' || s[0] == '+'))
        ++i;
    uint64_t m = 0;
    int digits = 0;
    int fraction = 0;
    bool pointSeen = false;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (c >= '0' && c <= '9') {
            if (++digits > 15)
                return false;
            m = m * 10 + uint64_t(c - '0');
            fraction += pointSeen ? 1 : 0;
        } else if (c == point && !pointSeen) {
            pointSeen = true;
        } else {
            return false;
        }
    }
    if (digits == 0)
        return false;
    const double v = double(m) / kPow10[fraction];
    value = negative ? -v : v;
    return true;
}
