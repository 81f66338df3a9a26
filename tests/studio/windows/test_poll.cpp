// The poll cycle and the parameter grid on the main window.
#include "tests/support/studiocore_access.h"
#include "common/byteorder.h"
#include "platform/colors.h"
#include "platform/stringgrid.h"
#include "controller/device/params.h"
#include "controller/device/watch.h"
#include "studio/windows/tfjog.h"
#include "tests/studio/windows/studio_fixture.h"
#include "tests/support/controls.h"

#include <QComboBox>
#include <QLineEdit>

namespace {
// Drives the poll cycle one step at a time and reads back the requests it sends, then checks the
// parameter grid that shares the main window with it. Rotation turns a run of steps into a string
// of request codes, so a test can compare the whole order at once, while the payloads stay in sent
// for byte checks. The windows are globals: which page is shown decides what is polled, and texts
// or speeds changed by a test have to be put back by it.
class Poll : public StudioTest {
protected:
    // A step that sends nothing adds no code, so the result can be shorter than the number of
    // steps.
    QString Rotation(int steps)
    {
        sent.clear();
        for (int i = 0; i < steps; ++i)
            EnvCore()->PollStep();
        QStringList codes;
        for (const Sent& s : sent) {
            // The first payload byte is the request code: 10 becomes "a", then "A", then "0A". The
            // cast keeps codes from 0x80 up from turning negative where char is signed.
            codes << QString::number(uint8_t(s.payload[0]), 16).toUpper().rightJustified(2, '0');
            EXPECT_FALSE(s.wait);
            EXPECT_EQ(s.payload.size(), 63);
        }
        return codes.join(' ');
    }
};

class ParamGrid : public StudioTest {};
} // namespace

TEST_F(Poll, RotationFollowsTheShownPages)
{
    EnvCore()->Link().ResumePolling();
    EXPECT_EQ(Rotation(5), "0A 0B 0A 0B 0A");
    // Five steps ended on 0A, so without the reset the next run would begin with 0B.
    StudioCoreTestAccess::PollState(*EnvCore()) = 0;
    Control<QTabWidget>(FMain, "PageControl1")->setCurrentWidget(Control<QWidget>(FMain, "Page_UserRegs"));
    EXPECT_EQ(Rotation(6), "0A 0B 0E 0A 0B 0E");
    StudioCoreTestAccess::PollState(*EnvCore()) = 0;
    // The user register page is still in front, so both optional requests, 0E and 0F, now join the
    // cycle. A hidden page costs no empty step.
    FKdxProg->show();
    EXPECT_EQ(Rotation(5), "0A 0B 0E 0F 0A");
    StudioCoreTestAccess::PollState(*EnvCore()) = 0;
    Control<QTabWidget>(FMain, "PageControl1")->setCurrentWidget(Control<QWidget>(FMain, "Page_Config"));
    EXPECT_EQ(Rotation(5), "0A 0B 0F 0A 0B");
    EXPECT_TRUE(Polling());

    // A state with no request of its own: the step sends nothing and only returns the cycle to its
    // start.
    StudioCoreTestAccess::PollState(*EnvCore()) = 7;
    EXPECT_EQ(Rotation(1), "");
    EXPECT_EQ(EnvCore()->PollState(), 0);
}

TEST_F(Poll, RequestsCarryJogSpeedsAddressesAndWatchList)
{
    const int16_t jog[4] = {500, -30, 0, 1000};
    std::copy(jog, jog + 4, FJog->JogSpeed);
    Control<QTabWidget>(FMain, "PageControl1")->setCurrentWidget(Control<QWidget>(FMain, "Page_UserRegs"));
    FKdxProg->show();
    NumberedControl<QLineEdit>(FMain, "Edit_AddrUserReg", 1)->setText("abc");
    NumberedControl<QLineEdit>(FMain, "Edit_AddrUserReg", 2)->setText("10");
    NumberedControl<QLineEdit>(FMain, "Edit_AddrUserReg", 15)->setText("-1");
    DeviceOf(EnvCore()).WatchList[0] = {WatchEntry::kUserVariable, 5};
    DeviceOf(EnvCore()).WatchList[11] = {0x12, 0x0102};
    // With both pages shown, four steps are one full cycle, so sent holds 0A, 0B, 0E and 0F in
    // that order.
    Rotation(4);
    ASSERT_EQ(sent.size(), 4u);
    // Both 0A and 0B carry the jog speeds, as signed little-endian words from byte 2: axis 3 is at
    // byte 8.
    for (int i : {0, 1})
        for (int axis = 0; axis < 4; ++axis)
            EXPECT_EQ(ReadI16LE(reinterpret_cast<const uint8_t*>(sent[size_t(i)].payload.constData()) + 2 + 2 * axis),
                      jog[axis]);
    const auto* regs = reinterpret_cast<const uint8_t*>(sent[2].payload.constData());
    // Row n has its address at byte 1 + 2 * (n - 1), so row 15 is at 29. Text that is no number
    // asks for register 0 and colours the field.
    EXPECT_EQ(ReadU16LE(regs + 1), 0);
    EXPECT_EQ(ReadU16LE(regs + 3), 10);
    EXPECT_EQ(ReadU16LE(regs + 5), 4);  // row 3 keeps its stored address
    EXPECT_EQ(ReadU16LE(regs + 29), 0); // outside the register area: register 0 asked in its place
    EXPECT_EQ(WidgetColor(NumberedControl<QLineEdit>(FMain, "Edit_AddrUserReg", 1)), ColorFromBGR(0x667CFD));
    EXPECT_EQ(WidgetColor(NumberedControl<QLineEdit>(FMain, "Edit_AddrUserReg", 2)),
              QApplication::palette().color(QPalette::Button));
    EXPECT_EQ(sent[3].payload.mid(0, 4), QByteArray::fromHex("0FFD0500"));
    // Watch entries take three bytes each after the code, the type and then the address low byte
    // first: entry 11 starts at 1 + 3 * 11 = 34.
    EXPECT_EQ(sent[3].payload.mid(34, 3), QByteArray::fromHex("120201"));

    // A valid text again: the next poll takes its colour back.
    NumberedControl<QLineEdit>(FMain, "Edit_AddrUserReg", 1)->setText("6");
    Rotation(4);
    EXPECT_EQ(ReadU16LE(reinterpret_cast<const uint8_t*>(sent[2].payload.constData()) + 1), 6);
    EXPECT_EQ(WidgetColor(NumberedControl<QLineEdit>(FMain, "Edit_AddrUserReg", 1)),
              QApplication::palette().color(QPalette::Button));

    // Row 3 gets 4 again, the address expected above.
    std::fill(FJog->JogSpeed, FJog->JogSpeed + 4, int16_t(0));
    DeviceOf(EnvCore()).WatchList[0] = DeviceOf(EnvCore()).WatchList[11] = {};
    for (int i = 0; i < kUserRegCount; ++i)
        NumberedControl<QLineEdit>(FMain, "Edit_AddrUserReg", i + 1)->setText(QString::number(2 * i));
}

TEST_F(ParamGrid, HeaderAndChannelRows)
{
    TStringGrid* g = Control<TStringGrid>(FMain, "ParamGrid");
    InitParamGrid(g);
    EXPECT_EQ(g->Cell(0, 0), "Nr");
    EXPECT_EQ(g->Cell(1, 0), "Parameter");
    EXPECT_EQ(g->Cell(2, 0), "Description");
    EXPECT_EQ(g->Cell(3, 0), "Value");
    EXPECT_EQ(g->columnWidth(2), 230);

    FillParamGrid(g, EnvCore()->Records().AxisParams[2], kAxisParamCount);
    // Row 0 is the header, so parameter n stands in row n + 1 and the last one, 11, in row 12.
    ASSERT_EQ(g->RowCount(), 13);
    EXPECT_EQ(g->Cell(0, 1), "0");
    EXPECT_EQ(g->Cell(1, 1), "UNIT");
    EXPECT_EQ(g->Cell(2, 1), "Motion units");
    EXPECT_EQ(g->Cell(3, 1), "imp");
    EXPECT_EQ(g->Cell(3, 2), "0");
    EXPECT_EQ(g->Cell(1, 12), "KP");
    // Only the value column is edited.
    EXPECT_FALSE(g->item(0, 2)->flags() & Qt::ItemIsEditable);
    // item() takes the row first, Cell() the column first.
    EXPECT_TRUE(g->item(0, 3)->flags() & Qt::ItemIsEditable);

    // With no parameters one blank row stays under the header, and the texts of the previous table
    // must be gone from it.
    FillParamGrid(g, EnvCore()->Records().InputParams[0], 0);
    EXPECT_EQ(g->RowCount(), 2);
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(g->Cell(c, 1), "");
}

TEST_F(ParamGrid, LanguageSwitchRenamesHeaderAndKeepsTables)
{
    DeviceOf(EnvCore()).AxisParams[0][1].SetValue("5");
    Control<QComboBox>(FMain, "siLangCombo1")->setCurrentIndex(0);
    FMain->siLangCombo1Change();
    EXPECT_EQ(Control<TStringGrid>(FMain, "ParamGrid")->Cell(1, 0), "Parametr");
    EXPECT_EQ(Control<TStringGrid>(FMain, "ParamGrid")->Cell(3, 0), QString::fromUtf8("Wartość"));
    EXPECT_EQ(EnvCore()->Records().AxisParams[0][1].Value, "5"); // texts change, values do not
    // Index 0 is Polish and 1 English; going back also leaves the shared window in English.
    Control<QComboBox>(FMain, "siLangCombo1")->setCurrentIndex(1);
    FMain->siLangCombo1Change();
    EXPECT_EQ(Control<TStringGrid>(FMain, "ParamGrid")->Cell(1, 0), "Parameter");
}
