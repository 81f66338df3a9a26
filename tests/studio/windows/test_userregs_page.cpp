// The user-register page on the studio's main window: values shown by the rows' types,
// writes by row, the rows that send and show nothing.
#include "common/byteorder.h"
#include "common/userlocale.h"
#include "platform/colors.h"
#include "controller/device/commands.h"
#include "tests/studio/windows/studio_fixture.h"
#include "tests/support/controls.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {
// Gives each test the same fifteen-slot page on the shared main window: addresses 0, 2, 4 and so
// on, type WORD, values "0" and no marked fields. Tests feed replies in through Reply and read
// what the page sent from the list sent. Decimals and locale reach beyond the page, so they are
// saved and put back.
class UserRegsPage : public StudioTest {
protected:
    void SetUp() override
    {
        StudioTest::SetUp();
        savedDecimals_ = FMain->DecimalPoint();
        savedLocale_ = UserLocale();
        for (int i = 0; i < kUserRegCount; ++i) {
            NumberedControl<QLineEdit>(FMain, "Edit_AddrUserReg", i + 1)->setText(QString::number(2 * i));
            NumberedControl<QComboBox>(FMain, "Cb_Type_UserReg", i + 1)->setCurrentIndex(kRegWord);
            NumberedControl<QLineEdit>(FMain, "Edit_ActValUserReg", i + 1)->setText(QStringLiteral("0"));
            NumberedControl<QLineEdit>(FMain, "Edit_NewValUserReg", i + 1)->setText(QStringLiteral("0"));
            // A field marked by an earlier test would otherwise look like a result of this one.
            ResetWidgetColor(NumberedControl<QLineEdit>(FMain, "Edit_AddrUserReg", i + 1));
            ResetWidgetColor(NumberedControl<QLineEdit>(FMain, "Edit_NewValUserReg", i + 1));
        }
    }
    void TearDown() override
    {
        // Restoring here rather than in the tests covers those that an ASSERT ends early.
        FMain->SetDecimalPoint(savedDecimals_);
        SetUserLocale(savedLocale_);
        for (int i = 0; i < kUserRegCount; ++i) {
            NumberedControl<QLineEdit>(FMain, "Edit_AddrUserReg", i + 1)->setText(QString::number(2 * i));
            NumberedControl<QComboBox>(FMain, "Cb_Type_UserReg", i + 1)->setCurrentIndex(kRegWord);
        }
        // The base comes last here and first in SetUp, so its part is in place as long as this
        // class works on the page.
        StudioTest::TearDown();
    }
    // Reply 0x0E with the given slotHex (row 1 first); the other slotHex are 0.
    void ReplySlots(const std::vector<const char*>& slotHex)
    {
        // One command byte and 15 slots of 4 bytes make 61, so at most 15 strings may be passed.
        std::vector<uint8_t> p(61, 0);
        p[0] = kCmdUserRegPoll;
        for (size_t i = 0; i < slotHex.size(); ++i) {
            const auto b = Hex(slotHex[i]);
            // Slot i starts behind the command byte at 1 + 4 * i; row 3, with i = 2, starts at
            // byte 9.
            std::copy(b.begin(), b.end(), p.begin() + 1 + 4 * long(i));
        }
        Reply(p);
    }
    static QString Shown(int row) { return NumberedControl<QLineEdit>(FMain, "Edit_ActValUserReg", row)->text(); }
    static QColor ShownColour(int row)
    {
        return WidgetColor(NumberedControl<QLineEdit>(FMain, "Edit_ActValUserReg", row));
    }
    // toHex gives lower-case digits, and the upper case matches the text from Padded. The index is
    // not checked, so tests first assert the size of sent.
    QString SentHex(size_t i) const { return QString::fromLatin1(sent[i].payload.toHex(' ')).toUpper(); }

private:
    int savedDecimals_ = 2;
    QLocale savedLocale_;
};

// Fills the given bytes with zeros up to 63, so a comparison covers the whole payload, including
// the unused tail. The spaces in the text only group the bytes for the reader.
QString Padded(const char* head)
{
    std::vector<uint8_t> b = Hex(head);
    b.resize(63, 0);
    return ToHex(b.data(), 63);
}
} // namespace

TEST_F(UserRegsPage, SlotsAreShownByEachRowsType)
{
    FMain->SetDecimalPoint(2);
    NumberedControl<QComboBox>(FMain, "Cb_Type_UserReg", 1)->setCurrentIndex(kRegInt);
    NumberedControl<QComboBox>(FMain, "Cb_Type_UserReg", 2)->setCurrentIndex(kRegWord);
    NumberedControl<QComboBox>(FMain, "Cb_Type_UserReg", 3)->setCurrentIndex(kRegDint);
    NumberedControl<QComboBox>(FMain, "Cb_Type_UserReg", 4)->setCurrentIndex(kRegReal);
    NumberedControl<QComboBox>(FMain, "Cb_Type_UserReg", 5)->setCurrentIndex(kRegReal);
    NumberedControl<QComboBox>(FMain, "Cb_Type_UserReg", 6)->setCurrentIndex(-1); // no type: keeps its text
    NumberedControl<QLineEdit>(FMain, "Edit_ActValUserReg", 6)->setText(QStringLiteral("kept"));
    NumberedControl<QLineEdit>(FMain, "Edit_AddrUserReg", 7)->setText(QStringLiteral("501"));
    NumberedControl<QLineEdit>(FMain, "Edit_AddrUserReg", 8)->setText(QStringLiteral("abc"));
    // A slot holds two words, the low word first, each with its high byte first. FF FE is 0xFFFE,
    // so -2 as INT and 65534 as WORD. 00 00 00 01 is low word 0 and high word 1, so 65536. 00 00
    // 3F C0 is 0x3FC00000, the REAL 1.5, and 7F C0 in the high word makes a NaN.
    ReplySlots({"FF FE 00 00", "FF FE 00 00", "00 00 00 01", "00 00 3F C0", "00 00 7F C0", "00 07 00 00", "00 07 00 00",
                "00 07 00 00", "00 09 00 00"});

    EXPECT_EQ(Shown(1), "-2");
    EXPECT_EQ(Shown(2), "65534");
    EXPECT_EQ(Shown(3), "65536");
    EXPECT_EQ(Shown(4), "1.50");
    EXPECT_EQ(Shown(6), "kept");
    EXPECT_EQ(Shown(9), "9");
    // Row 6 is left out because without a type it is not updated.
    for (int row : {1, 2, 3, 4, 9})
        EXPECT_EQ(ShownColour(row), ColorFromBGR(0x87D8AF)) << row;
    EXPECT_EQ(ShownColour(5), ColorFromBGR(0x667CFD)); // NaN cannot be shown
    // Addresses outside the area show no value, not the value of register 0 asked in their place.
    for (int row : {7, 8}) {
        EXPECT_EQ(Shown(row), "") << row;
        EXPECT_EQ(ShownColour(row), ColorFromBGR(0x667CFD)) << row;
    }

    // The decimals setting and the locale's separator.
    SetUserLocale(QLocale(QLocale::Polish, QLocale::Poland));
    FMain->SetDecimalPoint(4);
    // A new reply is sent because the text is checked as formed under the new settings: 1.5 with
    // four decimals and the Polish comma is "1,5000".
    ReplySlots({"FF FE 00 00", "FF FE 00 00", "00 00 00 01", "00 00 3F C0"});
    EXPECT_EQ(Shown(4), "1,5000");
    EXPECT_EQ(Status(), "..."); // a poll reply writes no status text
}

TEST_F(UserRegsPage, SetButtonsWriteTheirOwnRow)
{
    // Row 12 starts with address 22, so the 10 in the frame proves that the button read its own
    // row's field.
    NumberedControl<QLineEdit>(FMain, "Edit_AddrUserReg", 12)->setText(QStringLiteral("10"));
    NumberedControl<QComboBox>(FMain, "Cb_Type_UserReg", 12)->setCurrentIndex(kRegDint);
    NumberedControl<QLineEdit>(FMain, "Edit_NewValUserReg", 12)->setText(QStringLiteral("70000"));
    // The field is marked as wrong beforehand, so that the check below shows a good write clearing
    // the mark.
    SetWidgetColor(NumberedControl<QLineEdit>(FMain, "Edit_NewValUserReg", 12), uint32_t(clError));
    NumberedControl<QPushButton>(FMain, "Btn_SetValUserReg", 12, 2)->click();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(sent[0].wait);
    // Command 8E, type 02 for DINT, then address and value with the low byte first, unlike the
    // poll reply. 10 becomes 0A 00, and 70000 is 0x00011170, sent as 70 11 01 00.
    EXPECT_EQ(SentHex(0), Padded("8E 02 0A00 70110100"));
    EXPECT_EQ(WidgetColor(NumberedControl<QLineEdit>(FMain, "Edit_NewValUserReg", 12)),
              QApplication::palette().color(QPalette::Button));

    NumberedControl<QComboBox>(FMain, "Cb_Type_UserReg", 12)->setCurrentIndex(kRegWord);
    NumberedControl<QPushButton>(FMain, "Btn_SetValUserReg", 12, 2)->click();
    ASSERT_EQ(sent.size(), 2u);
    // The same 70000 as WORD is not refused; only its low 16 bits go out. 0x11170 leaves 0x1170,
    // sent as 70 11.
    EXPECT_EQ(SentHex(1), Padded("8E 00 0A00 7011"));

    // A REAL with a fraction under either locale, typed with either separator.
    NumberedControl<QComboBox>(FMain, "Cb_Type_UserReg", 1)->setCurrentIndex(kRegReal);
    for (QLocale::Language lang : {QLocale::English, QLocale::Polish}) {
        SetUserLocale(QLocale(lang));
        for (const char* text : {"1.5", "1,5"}) {
            // Emptied on each pass, so the size of 1 counts this click alone.
            sent.clear();
            NumberedControl<QLineEdit>(FMain, "Edit_NewValUserReg", 1)->setText(QLatin1String(text));
            NumberedControl<QPushButton>(FMain, "Btn_SetValUserReg", 1, 2)->click();
            ASSERT_EQ(sent.size(), 1u) << text;
            // All four combinations must give the same frame: 1.5 is 0x3FC00000, sent low byte
            // first as 00 00 C0 3F.
            EXPECT_EQ(SentHex(0), Padded("8E 03 0000 0000C03F")) << text;
        }
    }

    // The reply puts its text into the status line.
    Reply("8E");
    EXPECT_EQ(Status(), "User register set");
}

TEST_F(UserRegsPage, BadRowsSendNothing)
{
    // Each case marks exactly one field. A bad address marks the address alone, while a missing
    // type or an unreadable value marks the value. 501 is just past the last address, 500; 1e40 is
    // beyond the float range of about 3.4e38; "1,5" is no whole number for a WORD.
    struct Case {
        const char* address;
        int type;
        const char* value;
        bool addressRed;
        bool valueRed;
    } cases[] = {
        {"abc", kRegWord, "1", true, false},  {"501", kRegWord, "1", true, false},   {"-1", kRegDint, "1", true, false},
        {"10", -1, "1", false, true}, // a row without a type
        {"10", kRegWord, "1,5", false, true}, {"10", kRegReal, "1e40", false, true}, {"10", kRegDint, "", false, true},
    };
    const QColor red = ColorFromBGR(0x667CFD);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.address) + " " + std::to_string(c.type) + " " + c.value);
        // All cases use row 3, so the marks of the case before have to go first.
        ResetWidgetColor(NumberedControl<QLineEdit>(FMain, "Edit_AddrUserReg", 3));
        ResetWidgetColor(NumberedControl<QLineEdit>(FMain, "Edit_NewValUserReg", 3));
        NumberedControl<QLineEdit>(FMain, "Edit_AddrUserReg", 3)->setText(QLatin1String(c.address));
        NumberedControl<QComboBox>(FMain, "Cb_Type_UserReg", 3)->setCurrentIndex(c.type);
        NumberedControl<QLineEdit>(FMain, "Edit_NewValUserReg", 3)->setText(QLatin1String(c.value));
        NumberedControl<QPushButton>(FMain, "Btn_SetValUserReg", 3, 2)->click();
        // A refused row is shown by colour only: nothing is sent and no message box opens.
        EXPECT_TRUE(sent.empty());
        EXPECT_TRUE(boxes.empty());
        // Comparing two truth values also catches a field that is red when it should not be.
        EXPECT_EQ(WidgetColor(NumberedControl<QLineEdit>(FMain, "Edit_AddrUserReg", 3)) == red, c.addressRed);
        EXPECT_EQ(WidgetColor(NumberedControl<QLineEdit>(FMain, "Edit_NewValUserReg", 3)) == red, c.valueRed);
    }
}

TEST_F(UserRegsPage, PollAsksRegisterZeroForRowsOutsideTheArea)
{
    NumberedControl<QLineEdit>(FMain, "Edit_AddrUserReg", 1)->setText(QStringLiteral("500"));
    NumberedControl<QLineEdit>(FMain, "Edit_AddrUserReg", 2)->setText(QStringLiteral("501"));
    NumberedControl<QLineEdit>(FMain, "Edit_AddrUserReg", 3)->setText(QStringLiteral("x"));
    uint16_t a[kUserRegCount];
    // The result is false as soon as a row is unusable, yet the array is still filled, with 0 in
    // that row's place. Row 4 keeps its own address 6, so a bad row does not shift the others.
    EXPECT_FALSE(FMain->UserRegPollAddresses(a));
    EXPECT_EQ(a[0], 500);
    EXPECT_EQ(a[1], 0);
    EXPECT_EQ(a[2], 0);
    EXPECT_EQ(a[3], 6);
    EXPECT_EQ(WidgetColor(NumberedControl<QLineEdit>(FMain, "Edit_AddrUserReg", 1)),
              QApplication::palette().color(QPalette::Button));
    EXPECT_EQ(WidgetColor(NumberedControl<QLineEdit>(FMain, "Edit_AddrUserReg", 2)), ColorFromBGR(0x667CFD));
    NumberedControl<QLineEdit>(FMain, "Edit_AddrUserReg", 2)->setText(QStringLiteral("2"));
    NumberedControl<QLineEdit>(FMain, "Edit_AddrUserReg", 3)->setText(QStringLiteral("4"));
    // With rows 2 and 3 corrected the result turns true, while row 1 still holds 500, the highest
    // address allowed.
    EXPECT_TRUE(FMain->UserRegPollAddresses(a));
}

TEST_F(UserRegsPage, KeyFilters)
{
    QLineEdit* value = NumberedControl<QLineEdit>(FMain, "Edit_NewValUserReg", 1);
    QLineEdit* address = NumberedControl<QLineEdit>(FMain, "Edit_AddrUserReg", 1);
    value->clear();
    address->clear();
    // The keys arrive one at a time and are judged singly. The letter and the space are dropped,
    // but both separators stay, so "-1.5,2" can be typed although it is no number; the address
    // field keeps just the digits.
    QTest::keyClicks(value, "-1.5a,2 ");
    QTest::keyClicks(address, "1.2a3");
    EXPECT_EQ(value->text(), "-1.5,2");
    EXPECT_EQ(address->text(), "123");
}
