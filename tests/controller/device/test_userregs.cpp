// User-register rows without their window: write requests by type, slots by type, which
// addresses name a register, and the decimals setting.
#include "controller/device/commands.h"
#include "controller/device/userregs.h"
#include "tests/controller/device/bytes.h"

#include <gtest/gtest.h>

namespace {
// Checks the user-register conversions as plain functions. In one direction the row's texts go
// through BuildUserRegWrite, which gives a value or a fault, and a good value goes through
// ReqUserRegWrite to the request's bytes. In the other direction a four-byte slot goes through
// FormatUserRegSlot to the shown text. The two directions order their bytes differently, so the
// tables spell the bytes out by hand. Both sides of a byte comparison are turned into hex text
// first, which keeps a mismatch readable.
QString Bytes(const Request& r) { return ToHex(r.bytes, r.length); }

// Pads the head with zeros to 63 bytes, so the comparison also covers the request's length and its
// zero tail, not just the bytes a row names.
QString Expected(const char* head)
{
    std::vector<uint8_t> want = Hex(head);
    want.resize(63, 0);
    return ToHex(want.data(), 63);
}
} // namespace

TEST(UserRegWrite, RequestsByType)
{
    // The head is 8E, the type code, then address and value with the low byte first. Address 500
    // is 0x01F4 and goes out as F4 01; 70000 is 0x00011170 and goes out as 70 11 01 00, of which a
    // word keeps 70 11.
    struct Case {
        const char* address;
        int type;
        const char* value;
        const char* head;
    } cases[] = {
        {"10", kRegDint, "70000", "8E 02 0A00 70110100"},
        {"10", kRegWord, "70000", "8E 00 0A00 7011"}, // 70000 mod 65536 = 4464
        {"3", kRegInt, "-2", "8E 01 0300 FEFF"},
        {"500", kRegWord, "65535", "8E 00 F401 FFFF"},
        {" 7 ", kRegDint, "-1", "8E 02 0700 FFFFFFFF"},
        {"4", kRegReal, "1.5", "8E 03 0400 0000C03F"}, // either separator
        {"4", kRegReal, "1,5", "8E 03 0400 0000C03F"},
        {"0", kRegReal, "-2", "8E 03 0000 000000C0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.address) + " " + std::to_string(c.type) + " " + c.value);
        const UserRegWrite w = BuildUserRegWrite(QLatin1String(c.address), c.type, QLatin1String(c.value));
        // Stops here on a fault, because the value is only meaningful for a request when the fault
        // is None.
        ASSERT_EQ(int(w.fault), int(UserRegWriteFault::None));
        const Request request = ReqUserRegWrite(w.value);
        EXPECT_EQ(int(request.kind), int(SendKind::DataAck));
        EXPECT_EQ(Bytes(request), Expected(c.head));
    }
}

TEST(UserRegWrite, NothingIsBuiltFromABadRow)
{
    // Each row has one bad field, so the expected fault is unambiguous. 65536 as an address and
    // 4294967296 as a value would both wrap to 0 in a plain narrowing conversion and then look
    // valid.
    struct Case {
        const char* address;
        int type;
        const char* value;
        UserRegWriteFault fault;
    } cases[] = {
        {"abc", kRegWord, "1", UserRegWriteFault::Address},
        {"", kRegWord, "1", UserRegWriteFault::Address},
        {"501", kRegWord, "1", UserRegWriteFault::Address},
        {"-1", kRegWord, "1", UserRegWriteFault::Address},
        {"65536", kRegDint, "1", UserRegWriteFault::Address},
        {"10", -1, "1", UserRegWriteFault::Type}, // a stored type outside the list
        {"10", 4, "1", UserRegWriteFault::Type},
        {"10", kRegWord, "1.5", UserRegWriteFault::Value},
        {"10", kRegInt, "", UserRegWriteFault::Value},
        {"10", kRegDint, "4294967296", UserRegWriteFault::Value},
        {"10", kRegReal, "1.5.1", UserRegWriteFault::Value},
        {"10", kRegReal, "1e39", UserRegWriteFault::Value}, // beyond a 32-bit float
        {"10", kRegReal, "nan", UserRegWriteFault::Value},
        {"10", kRegReal, "inf", UserRegWriteFault::Value},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.address) + " " + std::to_string(c.type) + " " + c.value);
        EXPECT_EQ(int(BuildUserRegWrite(QLatin1String(c.address), c.type, QLatin1String(c.value)).fault), int(c.fault));
    }
}

TEST(UserRegSlot, DecodedByTheRowsType)
{
    // A slot holds two words, the low word first, each with its high byte first. So 00 01 00 00 is
    // 1 and 00 00 00 01 is 65536; 1.5 is 0x3FC00000 as a float and arrives as 00 00 3F C0. The
    // 16-bit types take the first word: FF FE is -2 or 65534.
    struct Case {
        const char* slot;
        int type;
        int decimals;
        char sep;
        const char* text;
        bool valid;
    } cases[] = {
        {"FF FE 00 00", kRegInt, 2, '.', "-2", true},
        {"FF FE 00 00", kRegWord, 2, '.', "65534", true},
        {"00 01 00 00", kRegDint, 2, '.', "1", true}, // low word first
        {"00 00 00 01", kRegDint, 2, '.', "65536", true},
        {"FF FF FF FF", kRegDint, 2, '.', "-1", true},
        {"00 00 3F C0", kRegReal, 2, '.', "1.50", true},
        {"00 00 3F C0", kRegReal, 2, ',', "1,50", true},
        {"00 00 3F C0", kRegReal, 0, '.', "2", true},
        {"00 00 3F C0", kRegReal, 9, '.', "1.5000", true}, // a stored setting beyond 4 shows 4
        {"00 00 7F C0", kRegReal, 2, '.', "NAN", false},
        {"00 00 7F 80", kRegReal, 2, '.', "INF", false},
        {"00 00 3F C0", -1, 2, '.', "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.slot) + " type " + std::to_string(c.type));
        const std::vector<uint8_t> slot = Hex(c.slot);
        const UserRegShown shown = FormatUserRegSlot(slot.data(), c.type, c.decimals, QLatin1Char(c.sep));
        EXPECT_EQ(shown.text, QLatin1String(c.text));
        EXPECT_EQ(shown.valid, c.valid);
    }
}

TEST(UserRegSlot, LargeRealFallsBackToTheGeneralFormat)
{
    // 12345678 has more than 6 digits before the point.
    const uint8_t slot[4] = {0x61, 0x4E, 0x4B, 0x3C};
    // The slot's words combine to 0x4B3C614E, the float 12345678. The general format keeps six
    // significant digits and a three-digit exponent, and the two decimals asked for play no part.
    EXPECT_EQ(FormatUserRegSlot(slot, kRegReal, 2, QLatin1Char('.')).text, QStringLiteral("1.23457E+007"));
}

TEST(UserRegAddress, OnlyRegistersOfTheArea)
{
    // Starts at a value no check expects, so the 0 below has to be really stored.
    uint16_t a = 99;
    EXPECT_TRUE(UserRegAddress(QStringLiteral("0"), a));
    EXPECT_EQ(a, 0);
    EXPECT_TRUE(UserRegAddress(QStringLiteral("500"), a));
    EXPECT_EQ(a, 500);
    for (const char* bad : {"501", "-1", "abc", "", "1,5", "0x10", "99999999999"})
        EXPECT_FALSE(UserRegAddress(QLatin1String(bad), a)) << bad;
}

TEST(DecimalPoint, OutsideTheListTakesTheNearestValue)
{
    EXPECT_EQ(NormalizeDecimalPoint(-1), 0);
    EXPECT_EQ(NormalizeDecimalPoint(-100), 0);
    for (int d = 0; d <= 4; ++d)
        EXPECT_EQ(NormalizeDecimalPoint(d), d);
    EXPECT_EQ(NormalizeDecimalPoint(5), 4);
    EXPECT_EQ(NormalizeDecimalPoint(1000), 4);
}

TEST(KeyFilters, ValueFieldsTakeEitherSeparator)
{
    EXPECT_EQ(DecimalKeyFilter(QLatin1Char('.')), QLatin1Char('.'));
    EXPECT_EQ(DecimalKeyFilter(QLatin1Char(',')), QLatin1Char(','));
    EXPECT_EQ(DecimalKeyFilter(QLatin1Char('-')), QLatin1Char('-'));
    EXPECT_EQ(DecimalKeyFilter(QLatin1Char('7')), QLatin1Char('7'));
    // A null character marks a refused key. Accepted keys come back unchanged: a comma stays a
    // comma and is not turned into a point.
    EXPECT_TRUE(DecimalKeyFilter(QLatin1Char('e')).isNull());
    EXPECT_TRUE(DecimalKeyFilter(QLatin1Char(' ')).isNull());
}
