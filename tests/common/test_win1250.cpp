#include "common/win1250.h"

#include <gtest/gtest.h>

TEST(Win1250, RoundTripPolishLetters)
{
    const QString pl = QString::fromUtf8("Zażółć gęślą jaźń ĄĘŁŃÓŚŹŻ €");
    const std::string b = QStringToWin1250(pl);
    EXPECT_EQ(b.size(), size_t(pl.size()));
    EXPECT_EQ(static_cast<unsigned char>(b[2]), 0xBF); // ż
    EXPECT_EQ(static_cast<unsigned char>(b.back()), 0x80);
    EXPECT_EQ(Win1250ToQString(b), pl);
    EXPECT_TRUE(IsWin1250Encodable(pl));
}

TEST(Win1250, UnencodableBecomesQuestionMark)
{
    EXPECT_EQ(QStringToWin1250(QString::fromUtf8("a\u4e2db")), "a?b");
    EXPECT_FALSE(IsWin1250Encodable(QString::fromUtf8("\u4e2d")));
    // Every byte decodes to something and encodes back to itself.
    std::string all;
    for (int i = 0; i < 256; ++i)
        all.push_back(char(i));
    EXPECT_EQ(QStringToWin1250(Win1250ToQString(all)), all);
}

// One '?' for each character without a byte, however many UTF-16 units it takes; a lone half
// of a pair is a character of its own.
TEST(Win1250, EachUnencodableCharacterIsOneQuestionMark)
{
    const struct {
        const char16_t* text;
        const char* bytes;
    } cases[] = {
        {u"1 + \U0001F600", "1 + ?"}, {u"\U0001F600\U0001F600x", "??x"},
        {u"a\u4e2db", "a?b"},         {u"\u0105\U00020000\u0142", "\xB9?\xB3"},
        {u"x\xD83D", "x?"},           {u"\xDE00y", "?y"},
        {u"\xDE00\xD83D", "??"},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(QStringToWin1250(text), c.bytes);
        EXPECT_FALSE(IsWin1250Encodable(text));
    }
}
