// The user-register page on the studio's main window: values shown by the rows' types,
// writes by row, the rows that send and show nothing.
#include "common/byteorder.h"
#include "common/userlocale.h"
#include "platform/colors.h"
#include "studio/device/commands.h"
#include "tests/device/studio_fixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {
// Gives each row a known address, type and value before a test. The decimals setting and the
// locale are not part of the base fixture's reset, so they are saved here and put back afterwards.
class UserRegsPage : public StudioTest {
protected:
    void SetUp() override
    {
        StudioTest::SetUp();
        savedDecimals_ = FMain->DecimalPoint();
        savedLocale_ = UserLocale();
        for (int i = 0; i < kUserRegCount; ++i) {
            // Row index i gets address 2 * i, so index 3 asks for register 6; the poll test relies
            // on this.
            FMain->Edit_AddrUserReg[i]->setText(QString::number(2 * i));
            FMain->Cb_Type_UserReg[i]->setCurrentIndex(kRegWord);
            FMain->Edit_ActValUserReg[i]->setText(QStringLiteral("0"));
            FMain->Edit_NewValUserReg[i]->setText(QStringLiteral("0"));
            ResetWidgetColor(FMain->Edit_AddrUserReg[i]);
            ResetWidgetColor(FMain->Edit_NewValUserReg[i]);
        }
    }
    void TearDown() override
    {
        FMain->SetDecimalPoint(savedDecimals_);
        SetUserLocale(savedLocale_);
        for (int i = 0; i < kUserRegCount; ++i) {
            FMain->Edit_AddrUserReg[i]->setText(QString::number(2 * i));
            FMain->Cb_Type_UserReg[i]->setCurrentIndex(kRegWord);
        }
        StudioTest::TearDown();
    }
    // Reply 0x0E with the given slotHex (row 1 first); the other slotHex are 0.
    void ReplySlots(const std::vector<const char*>& slotHex)
    {
        // One code byte and 60 bytes of slots, four per row, which makes room for 15 slots at
        // most. Slot i starts at byte 1 + 4 * i, so row 9 (i = 8) starts at byte 33.
        std::vector<uint8_t> p(61, 0);
        p[0] = kCmdUserRegPoll;
        for (size_t i = 0; i < slotHex.size(); ++i) {
            const auto b = Hex(slotHex[i]);
            std::copy(b.begin(), b.end(), p.begin() + 1 + 4 * long(i));
        }
        Reply(p);
    }
    // Rows are counted from 1 here and in ShownColour, while the window's arrays count from 0.
    static QString Shown(int row) { return FMain->Edit_ActValUserReg[row - 1]->text(); }
    static QColor ShownColour(int row) { return WidgetColor(FMain->Edit_ActValUserReg[row - 1]); }
    QString SentHex(size_t i) const { return QString::fromLatin1(sent[i].payload.toHex(' ')).toUpper(); }

private:
    int savedDecimals_ = 2;
    QLocale savedLocale_;
};

// Fills up to the full 63 bytes, so comparing with it also checks that everything after the given
// head is zero.
QString Padded(const char* head)
{
    std::vector<uint8_t> b = Hex(head);
    b.resize(63, 0);
    return ToHex(b.data(), 63);
}
} // namespace

// Each slot is four bytes whatever the row's type; the type chosen in the row decides how many of
// them count and how they are read.
TEST_F(UserRegsPage, SlotsAreShownByEachRowsType)
{
    FMain->SetDecimalPoint(2);
    FMain->Cb_Type_UserReg[0]->setCurrentIndex(kRegInt);
    FMain->Cb_Type_UserReg[1]->setCurrentIndex(kRegWord);
    FMain->Cb_Type_UserReg[2]->setCurrentIndex(kRegDint);
    FMain->Cb_Type_UserReg[3]->setCurrentIndex(kRegReal);
    FMain->Cb_Type_UserReg[4]->setCurrentIndex(kRegReal);
    FMain->Cb_Type_UserReg[5]->setCurrentIndex(-1);  // no type: keeps its text
    FMain->Edit_ActValUserReg[5]->setText(QStringLiteral("kept"));
    FMain->Edit_AddrUserReg[6]->setText(QStringLiteral("501"));
    FMain->Edit_AddrUserReg[7]->setText(QStringLiteral("abc"));
    // Within a word the high byte comes first, and of two words the low one comes first. FF FE is
    // 0xFFFE, shown as -2 for INT and 65534 for WORD; 00 00 00 01 is 0x00010000 = 65536; 00 00 3F
    // C0 is 0x3FC00000 = 1.5, and 00 00 7F C0 is a NaN.
    ReplySlots({"FF FE 00 00", "FF FE 00 00", "00 00 00 01", "00 00 3F C0", "00 00 7F C0", "00 07 00 00",
                "00 07 00 00", "00 07 00 00", "00 09 00 00"});

    EXPECT_EQ(Shown(1), "-2");
    EXPECT_EQ(Shown(2), "65534");
    EXPECT_EQ(Shown(3), "65536");
    EXPECT_EQ(Shown(4), "1.50");
    EXPECT_EQ(Shown(6), "kept");
    EXPECT_EQ(Shown(9), "9");
    for (int row : {1, 2, 3, 4, 9})
        EXPECT_EQ(ShownColour(row), ColorFromBGR(0x87D8AF)) << row;
    EXPECT_EQ(ShownColour(5), ColorFromBGR(0x667CFD));  // NaN cannot be shown
    // Addresses outside the area show no value, not the value of register 0 asked in their place.
    for (int row : {7, 8}) {
        EXPECT_EQ(Shown(row), "") << row;
        EXPECT_EQ(ShownColour(row), ColorFromBGR(0x667CFD)) << row;
    }

    // The decimals setting and the locale's separator.
    SetUserLocale(QLocale(QLocale::Polish, QLocale::Poland));
    FMain->SetDecimalPoint(4);
    ReplySlots({"FF FE 00 00", "FF FE 00 00", "00 00 00 01", "00 00 3F C0"});
    // The same slot bytes as before, now with four decimals and the Polish comma.
    EXPECT_EQ(Shown(4), "1,5000");
    EXPECT_EQ(Status(), "...");  // a poll reply writes no status text
}

TEST_F(UserRegsPage, SetButtonsWriteTheirOwnRow)
{
    FMain->Edit_AddrUserReg[11]->setText(QStringLiteral("10"));
    FMain->Cb_Type_UserReg[11]->setCurrentIndex(kRegDint);
    FMain->Edit_NewValUserReg[11]->setText(QStringLiteral("70000"));
    // Marked as an error beforehand, to show that a successful write puts the normal colour back.
    SetWidgetColor(FMain->Edit_NewValUserReg[11], uint32_t(clError));
    FMain->Btn_SetValUserReg[11]->click();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(sent[0].wait);
    // Code 8E, type 02, then address 10 as 0A 00 and 70000 = 0x00011170 as 70 11 01 00. Writes
    // send the low byte first, unlike the words in the poll reply.
    EXPECT_EQ(SentHex(0), Padded("8E 02 0A00 70110100"));
    EXPECT_EQ(WidgetColor(FMain->Edit_NewValUserReg[11]), QApplication::palette().color(QPalette::Button));

    FMain->Cb_Type_UserReg[11]->setCurrentIndex(kRegWord);
    FMain->Btn_SetValUserReg[11]->click();
    ASSERT_EQ(sent.size(), 2u);
    // The field still holds 70000, but a WORD carries only the low 16 bits: 70000 - 65536 = 4464 =
    // 0x1170, sent as 70 11.
    EXPECT_EQ(SentHex(1), Padded("8E 00 0A00 7011"));

    // A REAL with a fraction under either locale, typed with either separator.
    FMain->Cb_Type_UserReg[0]->setCurrentIndex(kRegReal);
    for (QLocale::Language lang : {QLocale::English, QLocale::Polish}) {
        SetUserLocale(QLocale(lang));
        for (const char* text : {"1.5", "1,5"}) {
            // Emptied for each round, so that sent[0] is the request of this text and locale; 1.5
            // is 0x3FC00000, sent as 00 00 C0 3F.
            sent.clear();
            FMain->Edit_NewValUserReg[0]->setText(QLatin1String(text));
            FMain->Btn_SetValUserReg[0]->click();
            ASSERT_EQ(sent.size(), 1u) << text;
            EXPECT_EQ(SentHex(0), Padded("8E 03 0000 0000C03F")) << text;
        }
    }

    // The reply puts its text into the status line.
    Reply("8E");
    EXPECT_EQ(Status(), "User register set");
}

// A rejected row is reported only by colour, with no request and no message box. In each case just
// one field turns red: the address if it is unusable, otherwise the value, which also stands for a
// missing type. 1e40 is a valid number but too large for a single-precision REAL.
TEST_F(UserRegsPage, BadRowsSendNothing)
{
    struct Case {
        const char* address;
        int type;
        const char* value;
        bool addressRed;
        bool valueRed;
    } cases[] = {
        {"abc", kRegWord, "1", true, false},
        {"501", kRegWord, "1", true, false},
        {"-1", kRegDint, "1", true, false},
        {"10", -1, "1", false, true},  // a row without a type
        {"10", kRegWord, "1,5", false, true},
        {"10", kRegReal, "1e40", false, true},
        {"10", kRegDint, "", false, true},
    };
    const QColor red = ColorFromBGR(0x667CFD);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.address) + " " + std::to_string(c.type) + " " + c.value);
        // All cases use the same row, so the colours left by the previous case have to go first.
        ResetWidgetColor(FMain->Edit_AddrUserReg[2]);
        ResetWidgetColor(FMain->Edit_NewValUserReg[2]);
        FMain->Edit_AddrUserReg[2]->setText(QLatin1String(c.address));
        FMain->Cb_Type_UserReg[2]->setCurrentIndex(c.type);
        FMain->Edit_NewValUserReg[2]->setText(QLatin1String(c.value));
        FMain->Btn_SetValUserReg[2]->click();
        EXPECT_TRUE(sent.empty());
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(WidgetColor(FMain->Edit_AddrUserReg[2]) == red, c.addressRed);
        EXPECT_EQ(WidgetColor(FMain->Edit_NewValUserReg[2]) == red, c.valueRed);
    }
}

// The request keeps one entry per row, so a row with an unusable address asks for register 0
// instead of being left out. Address 500 is the last one accepted. The result is false while at
// least one row is bad and true again once all are corrected.
TEST_F(UserRegsPage, PollAsksRegisterZeroForRowsOutsideTheArea)
{
    FMain->Edit_AddrUserReg[0]->setText(QStringLiteral("500"));
    FMain->Edit_AddrUserReg[1]->setText(QStringLiteral("501"));
    FMain->Edit_AddrUserReg[2]->setText(QStringLiteral("x"));
    uint16_t a[kUserRegCount];
    EXPECT_FALSE(FMain->UserRegPollAddresses(a));
    EXPECT_EQ(a[0], 500);
    EXPECT_EQ(a[1], 0);
    EXPECT_EQ(a[2], 0);
    EXPECT_EQ(a[3], 6);
    EXPECT_EQ(WidgetColor(FMain->Edit_AddrUserReg[0]), QApplication::palette().color(QPalette::Button));
    EXPECT_EQ(WidgetColor(FMain->Edit_AddrUserReg[1]), ColorFromBGR(0x667CFD));
    FMain->Edit_AddrUserReg[1]->setText(QStringLiteral("2"));
    FMain->Edit_AddrUserReg[2]->setText(QStringLiteral("4"));
    EXPECT_TRUE(FMain->UserRegPollAddresses(a));
}

// The filters look at single keys, not at the whole text. The value field drops the letter and the
// spaces but lets "-1.5,2" through, which is no number; the address field keeps digits only. Typed
// keys are needed here, since setText bypasses key handling, which is how other tests get "abc"
// into an address.
TEST_F(UserRegsPage, KeyFilters)
{
    QLineEdit* value = FMain->Edit_NewValUserReg[0];
    QLineEdit* address = FMain->Edit_AddrUserReg[0];
    value->clear();
    address->clear();
    QTest::keyClicks(value, "-1.5a,2 ");
    QTest::keyClicks(address, "1.2a3");
    EXPECT_EQ(value->text(), "-1.5,2");
    EXPECT_EQ(address->text(), "123");
}
