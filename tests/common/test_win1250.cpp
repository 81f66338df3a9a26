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
