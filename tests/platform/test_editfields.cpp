/*
 * Checks how a number field's text is read, clamped, written back and coloured, how key filters
 * limit typing, and how colours are set on a shape and on one line of a text. The float cases run
 * once per locale, through a fixture that swaps the user locale and puts it back. EditToFloat
 * answers through its return value, the float passed in, and the field's own text and colour, so
 * the cases look at these together.
 */
#include "platform/editfields.h"
#include "common/userlocale.h"
#include "platform/colors.h"
#include "platform/shape.h"
#include "tests/support/testutil.h"

#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {
class EditToFloatTest : public ::testing::TestWithParam<QLocale::Language> {
protected:
    void SetUp() override
    {
        // The locale set here outlives the fixture, so the old one is kept first and TearDown
        // restores it for the tests that follow.
        old_ = UserLocale();
        SetUserLocale(QLocale(GetParam()));
    }
    void TearDown() override { SetUserLocale(old_); }
    QString Local(const char* s) const
    {
        // Turns a literal written with a point into what the current locale shows: with a decimal
        // comma "2.5" becomes "2,5".
        QString t = QString::fromLatin1(s);
        t.replace(QLatin1Char('.'), UserDecimalPoint());
        return t;
    }
    QLocale old_;
};
} // namespace

TEST_P(EditToFloatTest, ClampsWritesBackAndColours)
{
    MessageBoxRecorder boxes;
    QLineEdit e;
    // Taken before the first call, since EditToFloat recolours the field.
    const QColor normal = WidgetColor(&e);
    float v = 0;

    // The upper limit is passed before the lower one. A value outside them still counts as
    // success: 123456 is cut to 99999, and both the float and the text get the cut value.
    e.setText("123456");
    EXPECT_TRUE(EditToFloat(&e, v, 99999, -99999));
    EXPECT_EQ(v, 99999.f);
    EXPECT_EQ(e.text(), "99999");
    EXPECT_EQ(WidgetColor(&e), ColorFromBGR(0x00A5FF));

    // Either separator is read under either locale, but the text written back has the locale's
    // own. The colour left by the clamped value before must go away again.
    for (const char* t : {"2,5", "2.5"}) {
        e.setText(t);
        EXPECT_TRUE(EditToFloat(&e, v, 99999, -99999));
        EXPECT_FLOAT_EQ(v, 2.5f);
        EXPECT_EQ(e.text(), Local("2.5"));
        EXPECT_EQ(WidgetColor(&e), normal);
    }

    e.setText("-5");
    EXPECT_TRUE(EditToFloat(&e, v, 10, 0));
    EXPECT_EQ(v, 0.f);
    EXPECT_EQ(WidgetColor(&e), ColorFromBGR(0x00A5FF));

    // Only the text is rounded, here to five digits: the float stays 12345.6 while the field shows
    // 12346. Reading the field again would therefore give 12346.
    e.setText("12345.6");
    EXPECT_TRUE(EditToFloat(&e, v, 99999, -99999));
    EXPECT_FLOAT_EQ(v, 12345.6f);
    EXPECT_EQ(e.text(), "12346");
    EXPECT_TRUE(boxes.boxes.isEmpty());
}

TEST_P(EditToFloatTest, ScientificWriteBackReadsBackClamped)
{
    QLineEdit e;
    float v = 0;
    // 999999 is within the limits, but rounding the text to five digits turns it into 1000000 in E
    // notation. The second call reads that text, finds it above the limit and clamps it back to
    // 999999, hence the colour.
    e.setText("999999");
    EXPECT_TRUE(EditToFloat(&e, v, 999999, -999999));
    EXPECT_EQ(v, 999999.f);
    EXPECT_TRUE(e.text().contains(QLatin1Char('E'))) << e.text().toStdString();
    EXPECT_TRUE(EditToFloat(&e, v, 999999, -999999));
    EXPECT_EQ(v, 999999.f);
    EXPECT_EQ(WidgetColor(&e), ColorFromBGR(0x00A5FF));
}

TEST_P(EditToFloatTest, ErrorShowsBoxAndKeepsValue)
{
    MessageBoxRecorder boxes;
    QLineEdit e;
    float v = 7;
    // Text that is no finite number is refused, not clamped: "inf" does not become the upper
    // limit. The float keeps the 7 it had before the call.
    for (const char* t : {"abc", "", "1.2.3", "inf"}) {
        // Emptied on each pass, so that a size of 1 means one box for this text alone.
        boxes.boxes.clear();
        e.setText(t);
        EXPECT_FALSE(EditToFloat(&e, v, 99999, -99999)) << t;
        EXPECT_EQ(v, 7.f);
        EXPECT_EQ(WidgetColor(&e), ColorFromBGR(0x667CFD));
        ASSERT_EQ(boxes.boxes.size(), 1);
        EXPECT_EQ(boxes.boxes[0].text, QString::fromUtf8("Zbyt duża/mała wartosc parametru lub użyto niewłasciwego znaku przecinka"));
        EXPECT_EQ(boxes.boxes[0].caption, QString::fromUtf8("Błąd parametru"));
        EXPECT_EQ(boxes.boxes[0].icon(), unsigned(MB_ICONWARNING));
    }
}

INSTANTIATE_TEST_SUITE_P(Locales, EditToFloatTest, ::testing::Values(QLocale::English, QLocale::Polish));

TEST(NumericKeyFilterInstall, DropsKeysOfTheEditBox)
{
    QLineEdit e;
    InstallNumericKeyFilter(&e);
    // The filter judges single characters, not the whole number: "a", "." and "+" are dropped,
    // while "12,-" stays although it is not a number.
    QTest::keyClicks(&e, "1a.2,-+");
    EXPECT_EQ(e.text(), "12,-");
}

// Tab, Shift+Tab and Escape are the window's: a filtered field passes them on as any field does.
TEST(NumericKeyFilterInstall, LeavesMovingOnAndLeavingToTheWindow)
{
    QDialog dialog;
    auto* first = new QLineEdit(&dialog);
    auto* second = new QLineEdit(&dialog);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(first);
    layout->addWidget(second);
    InstallNumericKeyFilter(first);
    // The callback returns the character to let in, or QChar(0) to drop it, so "x1x" arrives as
    // "xx".
    InstallCharFilter(second, [](QChar c) { return c == QLatin1Char('x') ? c : QChar(0); });
    dialog.show();
    first->setFocus();
    // The dialog's own focusWidget() is asked, which works even when the dialog is not the active
    // window.
    QTest::keyClick(dialog.focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(dialog.focusWidget(), second);
    QTest::keyClicks(second, "x1x");
    EXPECT_EQ(second->text(), "xx");
    QTest::keyClick(dialog.focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(dialog.focusWidget(), first);
    EXPECT_EQ(first->text(), "");
    QTest::keyClick(dialog.focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
}

TEST(SetLed, PaintsOnOrOffColour)
{
    TShape s;
    SetLed(&s, 0x00FFA5, 0xD3D3D3, true);
    EXPECT_EQ(s.brushColor(), ColorFromBGR(0x00FFA5));
    SetLed(&s, 0x00FFA5, 0xD3D3D3, false);
    EXPECT_EQ(s.brushColor(), ColorFromBGR(0xD3D3D3));
}

TEST(RichEditColorLine, ColoursOneLineLeavingTheBreak)
{
    QTextEdit edit;
    edit.setPlainText("first\nsecond\nlast");
    edit.textCursor().setPosition(3);
    RichEditColorLine(&edit, 0x667CFD, 1);
    RichEditColorLine(&edit, 0x00FFA5, 2);
    RichEditColorLine(&edit, 0x00FFA5, 9); // no such line: nothing
    const QColor red = ColorFromBGR(0x667CFD);
    // charFormat() describes the character before the cursor, so the cursor goes one past the
    // wanted position. "first" and its break take 0 to 5, so "second" starts at 6 and "last" at
    // 13.
    auto bgAt = [&](int pos) {
        QTextCursor c(edit.document());
        c.setPosition(pos + 1);
        return c.charFormat().background().color();
    };
    EXPECT_NE(bgAt(0), red);               // "first" untouched
    EXPECT_EQ(bgAt(6), red);               // 's' of "second"
    EXPECT_EQ(bgAt(11), red);              // 'd' of "second"
    EXPECT_EQ(bgAt(13 + 3), ColorFromBGR(0x00FFA5)); // last line to the end
    EXPECT_FALSE(edit.textCursor().hasSelection());
}
