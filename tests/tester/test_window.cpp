// The tester's main and settings windows: requests by button, the value display, the
// monitor, the help texts, config.ini, and whole sessions against the simulated controller.
#include "common/crc16.h"
#include "common/userlocale.h"
#include "platform/application.h"
#include "platform/colors.h"
#include "platform/inifile.h"
#include "platform/timers.h"
#include "tests/fixtures/modbus_slave.h"
#include "tests/tester/slave_session.h"
#include "tests/support/accessnames.h"
#include "tests/support/controls.h"
#include "tests/support/testutil.h"
#include "tester/tfcomsettings.h"
#include "tester/tfmain.h"
#include "tester/reghelp.h"

#include <QAbstractButton>
#include <QAction>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>
#include <QWheelEvent>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <termios.h>

using namespace tester;

namespace {
using Bytes = std::vector<uint8_t>;

// The machine has no converter of its own (the tests that expect "Brak urządzenia").
bool NoConverterPlugged()
{
    // The list may still hold one entry when no real converter is attached: the device whose path
    // TQ527_FTDI_DEVICE gives. Two entries, or one with another path, mean a converter is present.
    // The variable is tested for null before the comparison, because a std::string must not be
    // compared with a null pointer.
    std::vector<FtDeviceInfo> list;
    FtCreateDeviceList(list);
    const char* extra = std::getenv("TQ527_FTDI_DEVICE");
    return list.empty() || (list.size() == 1 && extra && list[0].path == extra);
}

// Builds the line the monitor should show for a request given without its check bytes. The payload
// is taken by value, so the two check bytes go onto a copy and the caller's table stays as it was.
// The high byte of the computed check goes first: 01 03 03 E8 00 01 gets 04 7A at its end, as
// TriggerHighlightAndMonitor spells out.
QString TxLine(Bytes payload)
{
    const uint16_t crc = ModbusCrc16(payload.data(), payload.size());
    payload.push_back(uint8_t(crc >> 8));
    payload.push_back(uint8_t(crc & 0xFF));
    return QStringLiteral("Tx: ") + HexBytes(payload.data(), int(payload.size()));
}

// The two windows as the program creates them, in a program folder of their own.
class Windows : public ::testing::Test {
protected:
    // Declared before the windows so that it outlives them: members are destroyed in reverse
    // order, and the folder with its config.ini is deleted last.
    QTemporaryDir folder;
    std::unique_ptr<TFMain> main;
    std::unique_ptr<MessageBoxRecorder> boxes;

    // The order matters. The locale is fixed first, because the number texts the tests expect use
    // a decimal point, and the program folder is set before Open so that the windows read and
    // write config.ini inside the temporary folder. The recorder exists before any window can
    // raise a message box.
    void SetUp() override
    {
        SetUserLocale(QLocale::c());
        SetProgramFolder(folder.path());
        boxes = std::make_unique<MessageBoxRecorder>();
        Open();
    }
    // The windows go while the recorder and the program folder are still in place. The locale is
    // left as it is, since SetUp sets it anew for the next test.
    void TearDown() override
    {
        main.reset();
        boxes.reset();
        SetProgramFolder(QString());
    }
    // Also renews the globals FMain and FComSettings. After main.reset() FMain still holds the old
    // address, so a test that resets the window must call Open before it uses either global.
    // Create runs with FMain already set, and the settings window is made after it.
    void Open()
    {
        main = std::make_unique<TFMain>();
        FMain = main.get();
        main->Create();
        FComSettings = new TFComSettings(main.get());
        main->FpsTimer->stop(); // the tests read the counters themselves
        main->show();
    }
    // close() has to come first, because closing is what stores the settings in config.ini; the
    // windows made by Open then read them back. The reset before Open keeps two main windows from
    // existing at once.
    void Reopen()
    {
        main->close();
        main.reset();
        Open();
    }
    // Looks a control up by its object name. A missing control is recorded as a failure but the
    // null pointer is still returned, since a function with a return value cannot use ASSERT.
    // Callers that go on to use the result need the name to exist or must check it themselves.
    template <class T>
    T* Find(const char* name) const
    {
        T* w = main->findChild<T*>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // Presses the button in code, and its handlers have run when this returns. Qt ignores click()
    // on a disabled button, so a test that sees no effect should also consider the button's state.
    void Click(const char* name) { Find<QAbstractButton>(name)->click(); }
    // The monitor's lines once those gathered so far are shown.
    QStringList Monitor() const
    {
        // Lines reach the view in batches, so reading the text at once could miss the newest ones.
        // The wait ends when no gathered line is pending.
        EXPECT_TRUE(WaitUntil([&] { return main->DataPreview->PendingLines() == 0; }));
        const QString t = main->DataPreview->toPlainText();
        // Splitting an empty text would give a list with one empty string, which a test would
        // count as one line. An empty monitor therefore gives an empty list.
        return t.isEmpty() ? QStringList() : t.split(QLatin1Char('\n'));
    }
    // Searches backwards, so answers that came after the request do not matter. With no request
    // line in the monitor the result is an empty string, which the tests use to mean that nothing
    // was sent.
    QString LastTx() const
    {
        const QStringList lines = Monitor();
        for (int i = lines.size() - 1; i >= 0; --i)
            if (lines[i].startsWith(QLatin1String("Tx: ")))
                return lines[i];
        return QString();
    }
};

// The same against the simulated controller on a pseudo-terminal.
class Session : public SlaveSession<Windows> {
protected:
    // Clicks and waits for the status the response brings.
    bool ClickAndWait(const char* button, const QString& status = QStringLiteral("OK"))
    {
        // The field is emptied before the click, or an "OK" left by the previous request would end
        // the wait at once. This works while the RX preview is on; with it off the status field
        // does not change, and SwitchesAndFaults waits on the value instead.
        main->EditErrorCode->clear();
        Click(button);
        return WaitUntil([&] { return main->EditErrorCode->text() == status; });
    }
};
} // namespace

// ---------------------------------------------------------------------------------------

TEST_F(Windows, StartState)
{
    EXPECT_EQ(main->windowTitle(), QStringLiteral("TQ5271 ModbusTester  v1.01"));
    EXPECT_EQ(main->Edit_Status->text(), QStringLiteral("Rozłączony"));
    // The list starts at address 1, so the index is one less than the address: index 125 is slave
    // 126, and index 4 is slave 5.
    EXPECT_EQ(main->Cb_SlaveAddr->count(), 126);
    EXPECT_EQ(main->Cb_SlaveAddr->itemText(125), QStringLiteral("126"));
    EXPECT_EQ(main->Cb_SlaveAddr->currentText(), QStringLiteral("1"));
    // Registers of a 32-bit family lie two apart, one pair per axis: index 3 gives 1020 + 2 * 3 =
    // 1026. The trigger registers are single words and lie one apart from 1005.
    EXPECT_EQ(main->Cb_Reg_MX_PosAct->itemText(3), QStringLiteral("1026      M4_POS_ACT"));
    EXPECT_EQ(main->Cb_Reg_AxisTrigs->itemText(0), QStringLiteral("1005      AXI_VEL_ABS_TRIG"));
    EXPECT_EQ(main->Cb_Reg_ENCX_XPOS->itemText(1), QStringLiteral("1110      ENC2_XPOS"));
    EXPECT_EQ(main->EditRcvFunction->text(), QStringLiteral("0"));
    EXPECT_TRUE(main->Cb_TxPreview->isChecked());
    EXPECT_TRUE(main->Cb_RxPreview->isChecked());
    EXPECT_TRUE(main->DisplayTimer->isActive());
    EXPECT_EQ(main->DisplayTimer->interval(), 25);
    // These two buttons exist but stay disabled: the actual velocity cannot be written and the
    // trigger registers cannot be read.
    EXPECT_FALSE(Find<QPushButton>("Btn_W_MX_VEL_ACT")->isEnabled());
    EXPECT_FALSE(Find<QPushButton>("Btn_R_AXIS_TRIG")->isEnabled());
    EXPECT_EQ(FComSettings->windowTitle(), QStringLiteral("Ustawienia komunikacji"));
    // A converter attached to the machine would fill the device list, so the empty name is checked
    // just where none is found.
    if (NoConverterPlugged()) {
        EXPECT_TRUE(FComSettings->FTDevName->currentText().isEmpty());
    }
}

// Each row presses one button in freshly opened windows and compares the whole frame. The frames
// use function 3 to read, 6 to write one register and 0x10 to write two, and a row without a
// payload expects the input to be refused.
TEST_F(Session, EveryButtonSendsItsRequest)
{
    struct Case {
        const char* button;
        std::function<void(TFMain&)> setup;
        // Slave address, function, register with the high byte first, then the data; TxLine adds
        // the check bytes. A two-register write carries the count 0, 2 and the byte count 4 before
        // its four data bytes.
        Bytes payload; // empty: nothing is sent
    };
    // For rows that test the state the windows open in: slave 1, the first entry of each register
    // list, and REAL as the data type.
    auto none = [](TFMain&) {};
    // A 32-bit value goes out with its low word first and the high byte first within each word.
    // REAL 1000.5 is 0x447A2000, so its bytes are 20 00 44 7A. The register of a family follows
    // from the list index: the second position entry is 1020 + 2 = 1022, or 0x03FE.
    const Case cases[] = {
        {"Btn_W_DATA_TYPE", [](TFMain& m) { m.Cb_Val_DATA_TYPE->setCurrentIndex(1); }, {1, 6, 0x03, 0xE8, 0, 1}},
        {"Btn_R_DATA_TYPE", none, {1, 3, 0x03, 0xE8, 0, 1}},
        {"Btn_W_PROG_BANK_SEL", [](TFMain& m) { m.Cb_Val_PROG_BANK_SEL->setCurrentIndex(7); }, {1, 6, 0x03, 0xE9, 0, 7}},
        {"Btn_R_POS_BANK_SEL", none, {1, 3, 0x03, 0xEA, 0, 1}},
        {"Btn_W_PROGRAM_CTRL", [](TFMain& m) { m.Cb_Val_PROGRAM_CTRL->setCurrentIndex(2); }, {1, 6, 0x03, 0xEB, 0, 2}},
        {"Btn_W_AXIS_CTRL_MODE", [](TFMain& m) { m.Cb_Val_AXIS_CTRL_MODE->setCurrentIndex(2); }, {1, 6, 0x03, 0xEC, 0, 2}},
        {"Btn_R_AXIS_CTRL_MODE", none, {1, 3, 0x03, 0xEC, 0, 1}},
        {"Btn_W_AXIS_TRIG",
         [](TFMain& m) {
             // Index 3 selects register 1005 + 3 = 1008, which is 0x03F0. Each axis has one bit in
             // the mask, M1 the lowest, so M1 and M4 together give 1 + 8 = 9.
             m.Cb_Reg_AxisTrigs->setCurrentIndex(3);
             m.CBox_AxisTrigM1->setChecked(true);
             m.CBox_AxisTrigM4->setChecked(true);
         },
         {1, 6, 0x03, 0xF0, 0, 9}},
        // The enable mask comes from its own boxes only.
        {"Btn_W_EnDisStop", [](TFMain& m) { m.CBox_AxisEnDisStop_M2->setChecked(true); }, {1, 6, 0x03, 0xF6, 0, 2}},
        {"Btn_R_M_ALL_STATUS", none, {1, 3, 0x03, 0xF1, 0, 1}},
        {"Btn_R_MX_STATUS", [](TFMain& m) { m.Cb_Reg_MXStatus->setCurrentIndex(3); }, {1, 3, 0x03, 0xF5, 0, 1}},
        {"Btn_R_MX_POS_ACT", [](TFMain& m) { m.Cb_Reg_MX_PosAct->setCurrentIndex(1); }, {1, 3, 0x03, 0xFE, 0, 2}},
        {"Btn_R_MX_VEL_ACT", none, {1, 3, 0x04, 0x04, 0, 2}},
        {"Btn_W_MX_ACC", [](TFMain& m) { m.Edit_Val_MX_Acc->setText(QStringLiteral("1000.5")); },
         {1, 0x10, 0x04, 0x0C, 0, 2, 4, 0x20, 0x00, 0x44, 0x7A}},
        {"Btn_W_MX_ACC",
         [](TFMain& m) {
             // With DINT chosen the same text that was sent as a REAL in the row before is
             // refused, because it has a fraction. It is not rounded.
             m.Cb_Val_DATA_TYPE->setCurrentIndex(1);
             m.Edit_Val_MX_Acc->setText(QStringLiteral("1000.5"));
         },
         {}},
        {"Btn_W_MX_DEC", [](TFMain& m) { m.Edit_Val_MX_Dec->setText(QStringLiteral("2,5")); },
         {1, 0x10, 0x04, 0x14, 0, 2, 4, 0x00, 0x00, 0x40, 0x20}},
        {"Btn_W_MX_VMAX", [](TFMain& m) { m.Cb_Reg_MX_Vmax->setCurrentIndex(3); }, {1, 0x10, 0x04, 0x22, 0, 2, 4, 0, 0, 0, 0}},
        {"Btn_W_MX_HOME",
         [](TFMain& m) {
             // The motion registers keep a DINT within 16777216, which is 2^24 or 0x01000000.
             // 20000000 is above that, so the limit is sent: low word 00 00, then high word 01 00.
             m.Cb_Val_DATA_TYPE->setCurrentIndex(1);
             m.Edit_Val_MX_HOME->setText(QStringLiteral("20000000"));
         },
         {1, 0x10, 0x04, 0x24, 0, 2, 4, 0x00, 0x00, 0x01, 0x00}},
        {"Btn_W_MX_VABS", [](TFMain& m) { m.Edit_Val_MX_VABS->setText(QStringLiteral("-1")); },
         {1, 0x10, 0x04, 0x2C, 0, 2, 4, 0x00, 0x00, 0xBF, 0x80}},
        {"Btn_R_MX_VREL", [](TFMain& m) { m.Cb_Reg_MX_VREL->setCurrentIndex(2); }, {1, 3, 0x04, 0x38, 0, 2}},
        {"Btn_W_MX_PABS", [](TFMain& m) { m.Edit_Val_MX_PABS->setText(QStringLiteral("abc")); }, {}},
        {"Btn_W_MX_PREL", [](TFMain& m) { m.Cb_Reg_MX_PREL->setCurrentIndex(1); }, {1, 0x10, 0x04, 0x46, 0, 2, 4, 0, 0, 0, 0}},
        {"Btn_W_ENCX_IMP",
         [](TFMain& m) {
             // Encoder pulses are integers whatever the data type: -1 goes out as FF FF FF FF here
             // although REAL is in force, while the MX_VABS row sends the same text as BF 80 in
             // its high word.
             m.Cb_Reg_ENCX_IMP->setCurrentIndex(3);
             m.Edit_Val_ENCX_Imp->setText(QStringLiteral("-1"));
         },
         {1, 0x10, 0x04, 0x52, 0, 2, 4, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"Btn_R_ENCX_XPOS", [](TFMain& m) { m.Cb_Reg_ENCX_XPOS->setCurrentIndex(2); }, {1, 3, 0x04, 0x58, 0, 2}},
        {"Btn_W_USER_REG",
         [](TFMain& m) {
             m.Edit_Reg_User->setText(QStringLiteral("12"));
             m.Edit_Val_UserReg->setText(QStringLiteral("70000"));
         },
         {1, 6, 0x00, 0x0C, 0xFF, 0xFF}}, // a WORD keeps to 0..65535
        {"Btn_W_USER_REG", [](TFMain& m) { m.Edit_Val_UserReg->setText(QStringLiteral("99999999")); },
         {1, 6, 0x00, 0x00, 0xFF, 0xFF}},
        {"Btn_W_USER_REG", [](TFMain& m) { m.Edit_Val_UserReg->setText(QStringLiteral("-5")); }, {1, 6, 0x00, 0x00, 0x00, 0x00}},
        {"Btn_W_USER_REG",
         [](TFMain& m) {
             // A REAL takes two registers, here 998 and 999, the last pair that ends below 1000.
             // The comma is accepted as a decimal separator even though the locale uses a point;
             // 2.5 is 0x40200000.
             m.Edit_Reg_User->setText(QStringLiteral("998"));
             m.Cb_UserRegTYPE->setCurrentIndex(2);
             m.Edit_Val_UserReg->setText(QStringLiteral("2,5"));
         },
         {1, 0x10, 0x03, 0xE6, 0, 2, 4, 0x00, 0x00, 0x40, 0x20}},
        // A 32-bit value at 999 would also write 1000, the controller's DATA_TYPE.
        {"Btn_W_USER_REG",
         [](TFMain& m) {
             m.Edit_Reg_User->setText(QStringLiteral("999"));
             m.Cb_UserRegTYPE->setCurrentIndex(2);
         },
         {}},
        {"Btn_W_USER_REG",
         [](TFMain& m) {
             m.Edit_Reg_User->setText(QStringLiteral("999"));
             m.Cb_UserRegTYPE->setCurrentIndex(1);
         },
         {}},
        {"Btn_R_USER_REG",
         [](TFMain& m) {
             // Reading is refused on the same grounds as writing: two registers from 999 would
             // reach into 1000.
             m.Edit_Reg_User->setText(QStringLiteral("999"));
             m.Cb_UserRegTYPE->setCurrentIndex(1);
         },
         {}},
        {"Btn_W_USER_REG",
         [](TFMain& m) {
             // As a WORD the value needs just the one register, so 999 itself is allowed.
             m.Edit_Reg_User->setText(QStringLiteral("999"));
             m.Edit_Val_UserReg->setText(QStringLiteral("7"));
         },
         {1, 6, 0x03, 0xE7, 0x00, 0x07}},
        // A DINT keeps to its 32-bit range.
        {"Btn_W_USER_REG",
         [](TFMain& m) {
             // The value is cut to 2147483647, or 0x7FFFFFFF, and leaves as FF FF 7F FF. The user
             // registers do not share the limit of 16777216 that holds for the motion registers.
             m.Cb_UserRegTYPE->setCurrentIndex(1);
             m.Edit_Val_UserReg->setText(QStringLiteral("99999999999"));
         },
         {1, 0x10, 0x00, 0x00, 0, 2, 4, 0xFF, 0xFF, 0x7F, 0xFF}},
        {"Btn_W_USER_REG",
         [](TFMain& m) {
             // -20000000 is within 32 bits and goes out unchanged as 0xFECED300: low word D3 00,
             // then high word FE CE.
             m.Cb_UserRegTYPE->setCurrentIndex(1);
             m.Edit_Val_UserReg->setText(QStringLiteral("-20000000"));
         },
         {1, 0x10, 0x00, 0x00, 0, 2, 4, 0xD3, 0x00, 0xFE, 0xCE}},
        {"Btn_W_USER_REG",
         [](TFMain& m) {
             // 65536 is 0x00010000, so the single set bit shows plainly that the high word comes
             // second.
             m.Cb_UserRegTYPE->setCurrentIndex(1);
             m.Edit_Val_UserReg->setText(QStringLiteral("65536"));
         },
         {1, 0x10, 0x00, 0x00, 0, 2, 4, 0x00, 0x00, 0x00, 0x01}},
        {"Btn_R_USER_REG", [](TFMain& m) { m.Cb_UserRegTYPE->setCurrentIndex(1); }, {1, 3, 0x00, 0x00, 0, 2}},
        {"Btn_R_USER_REG", [](TFMain& m) { m.Edit_Reg_User->setText(QStringLiteral("1001")); }, {}},
        {"Btn_R_USER_REG", [](TFMain& m) { m.Edit_Reg_User->setText(QStringLiteral("x")); }, {}},
        {"Btn_R_DATA_TYPE", [](TFMain& m) { m.Cb_SlaveAddr->setCurrentIndex(4); }, {5, 3, 0x03, 0xE8, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " " + (c.payload.empty() ? "nothing" : TxLine(c.payload).toStdString()));
        main->close();
        // New windows for each row keep the choices of one row from leaking into the next. The old
        // window is destroyed before Open, because Open would otherwise construct the new one
        // while the old still exists.
        main.reset();
        Open();
        // Opening the windows again also ended the connection made for the test, so the cable has
        // to be opened anew for each row.
        UserTrigger(main->Connect);
        ASSERT_TRUE(main->Ftdi->Connected);
        c.setup(*main);
        // Taken after connecting and before the click, so that the wait below counts the new
        // request and not those of earlier rows.
        const size_t before = slave.RequestCount();
        Click(c.button);
        // The monitor line proves what the window claims to have sent, and the wait on the slave
        // proves that a frame arrived. For a refused input the missing line is the check.
        EXPECT_EQ(LastTx(), c.payload.empty() ? QString() : TxLine(c.payload));
        if (!c.payload.empty()) {
            EXPECT_TRUE(slave.WaitForRequests(before + 1, 3000));
        }
    }
}

TEST_F(Windows, ValueChecksShowTheirOutcome)
{
    // A DINT out of range is clamped and sent; the edit keeps the text as typed.
    main->Cb_Val_DATA_TYPE->setCurrentIndex(1);
    // This is above the DINT limit of 16777216 for motion registers but still a proper integer, so
    // it is limited and marked orange, with no message box.
    main->Edit_Val_MX_Acc->setText(QStringLiteral("20000000"));
    Click("Btn_W_MX_ACC");
    EXPECT_EQ(main->Edit_Val_MX_Acc->text(), QStringLiteral("20000000"));
    EXPECT_EQ(WidgetColor(main->Edit_Val_MX_Acc), ColorFromBGR(clOrange));
    EXPECT_TRUE(boxes->boxes.isEmpty());
    // Not an integer: error red and the parameter box.
    main->Edit_Val_MX_Acc->setText(QStringLiteral("1000.5"));
    Click("Btn_W_MX_ACC");
    EXPECT_EQ(WidgetColor(main->Edit_Val_MX_Acc), ColorFromBGR(clError));
    ASSERT_EQ(boxes->boxes.size(), 1);
    EXPECT_EQ(boxes->boxes[0].caption, QStringLiteral("Błąd parametru"));
    EXPECT_EQ(boxes->boxes[0].text, QStringLiteral("Zbyt duża/mała wartosc parametru lub użyto niewłasciwego znaku przecinka"));
    // A user register outside its label's range.
    main->Edit_Reg_User->setText(QStringLiteral("-1"));
    // -1 is a valid integer but lies below the lowest register 0, so the address field turns red
    // and a second box appears.
    Click("Btn_W_USER_REG");
    EXPECT_EQ(WidgetColor(main->Edit_Reg_User), ColorFromBGR(clError));
    EXPECT_EQ(boxes->boxes.size(), 2);
    // A text that is no number at all takes another path than one out of range, with the offending
    // text quoted in the box. The size is asserted first because the next line reads the third
    // box.
    main->Edit_Reg_User->setText(QStringLiteral("abc"));
    Click("Btn_R_USER_REG");
    ASSERT_EQ(boxes->boxes.size(), 3);
    EXPECT_EQ(boxes->boxes[2].text, QStringLiteral("'abc' is not a valid integer value"));
    // Every write stops the cyclic read and marks the status as pending.
    EXPECT_FALSE(main->DisplayTimer->isActive());
    // The clicks since the first one were all refused before a request was made, so no answer or
    // send result has replaced the pending mark.
    EXPECT_EQ(main->EditErrorCode->text(), QStringLiteral("---"));
    EXPECT_EQ(WidgetColor(main->EditErrorCode), ColorFromBGR(0xD3D3D3));
}

TEST_F(Windows, TypedNumbersKeepEveryCharacterAndTheirType)
{
    // Every character of a number reaches the field, either separator included.
    for (const char* typed : {"3.25", "3,25", "-1.5e3", "+7"}) {
        // The text is typed key by key because setText does not pass through the filtering of
        // single key presses, which is what this loop tests.
        main->Edit_Val_UserReg->clear();
        QTest::keyClicks(main->Edit_Val_UserReg, QLatin1String(typed));
        EXPECT_EQ(main->Edit_Val_UserReg->text(), QLatin1String(typed));
    }
    main->Edit_Reg_User->clear();
    // The letter is dropped as it is typed, while the point stays in the field. Dropping the point
    // as well would turn 10.5 into 105, a valid address nobody meant.
    QTest::keyClicks(main->Edit_Reg_User, QStringLiteral("10.5x"));
    EXPECT_EQ(main->Edit_Reg_User->text(), QStringLiteral("10.5"));
    Click("Btn_W_USER_REG"); // no integer: refused, not read as 105
    EXPECT_EQ(boxes->boxes.size(), 1);

    // Clamped to the type's own range: orange.
    main->Edit_Reg_User->setText(QStringLiteral("5"));
    // The limit depends on the chosen type: 65535 for a WORD and 2147483647 for a DINT. Each is
    // tested with the largest value that fits, which must also remove the orange left by the value
    // before.
    main->Edit_Val_UserReg->setText(QStringLiteral("99999999"));
    Click("Btn_W_USER_REG");
    EXPECT_EQ(WidgetColor(main->Edit_Val_UserReg), ColorFromBGR(clOrange));
    main->Edit_Val_UserReg->setText(QStringLiteral("65535"));
    Click("Btn_W_USER_REG");
    EXPECT_NE(WidgetColor(main->Edit_Val_UserReg), ColorFromBGR(clOrange));
    main->Cb_UserRegTYPE->setCurrentIndex(1);
    main->Edit_Val_UserReg->setText(QStringLiteral("2147483647"));
    Click("Btn_W_USER_REG");
    EXPECT_NE(WidgetColor(main->Edit_Val_UserReg), ColorFromBGR(clOrange));
    // One above the largest DINT, so the clamp has to be detected before the number is squeezed
    // into 32 bits.
    main->Edit_Val_UserReg->setText(QStringLiteral("2147483648"));
    Click("Btn_W_USER_REG");
    EXPECT_EQ(WidgetColor(main->Edit_Val_UserReg), ColorFromBGR(clOrange));

    // A 32-bit value must fit inside the user registers.
    main->Edit_Reg_User->setText(QStringLiteral("999"));
    Click("Btn_W_USER_REG");
    EXPECT_EQ(WidgetColor(main->Edit_Reg_User), ColorFromBGR(clError));
    main->Edit_Reg_User->setText(QStringLiteral("998"));
    Click("Btn_W_USER_REG");
    EXPECT_NE(WidgetColor(main->Edit_Reg_User), ColorFromBGR(clError));
}

// Feeds answers straight into ShowRegisterValue, so no cable or timing is involved. The steps
// build on each other: the data type, the locale and the field texts set by one step hold for the
// next, and moving a step can change what the later ones show.
TEST_F(Windows, RegisterValueDisplay)
{
    const uint8_t one[] = {0x00, 0x01};
    const uint8_t twelve[] = {0x00, 0x0C};
    // Low register first: the words 0x0000 and 0x3F80 make 0x3F800000. Read as REAL that is 1.0,
    // read as DINT it is 1065353216, so the same bytes tell which type the display used.
    const uint8_t realOne[] = {0x00, 0x00, 0x3F, 0x80};
    // Calls the display as an answer would, with the byte count equal to the data size. Function
    // 3, a read, is assumed unless a step names another.
    auto show = [&](int address, const uint8_t* data, int size, uint8_t function = 3) {
        main->ShowRegisterValue(uint16_t(address), function, uint8_t(size), data, size);
    };
    // An answer for register 1000 selects the data type in the window, and the 32-bit motion
    // values that follow are read by it.
    show(1000, one, 2);
    EXPECT_EQ(main->Cb_Val_DATA_TYPE->currentText(), QStringLiteral("DINT (impulsy)"));
    // Register 1084 is decoded as DINT now. The result is far above 16777216, so the limit for
    // written motion values does not apply to values read.
    show(1084, realOne, 4);
    EXPECT_EQ(main->Edit_Val_MX_PABS->text(), QStringLiteral("1065353216"));
    main->Cb_Val_DATA_TYPE->setCurrentIndex(0);
    // 1090 is 1084 + 2 * 3, the fourth register of the same family, and shows in the same field as
    // the first.
    show(1090, realOne, 4);
    EXPECT_EQ(main->Edit_Val_MX_PABS->text(), QStringLiteral("1.000"));
    // A one-register answer has no 32-bit value; function 6 and exceptions are no reads.
    show(1086, one, 2);
    // Function 6 confirms a write, and 0x83 is function 3 with the exception bit 0x80 set. Both
    // must leave the field as it is, even with four bytes of data attached.
    show(1086, realOne, 4, 6);
    show(1086, realOne, 4, 0x83);
    EXPECT_EQ(main->Edit_Val_MX_PABS->text(), QStringLiteral("1.000"));
    // The same value again is shown anew in another locale, and over what was typed meanwhile.
    SetUserLocale(QLocale(QLocale::Polish, QLocale::Poland));
    show(1090, realOne, 4);
    EXPECT_EQ(main->Edit_Val_MX_PABS->text(), QStringLiteral("1,000"));
    QTest::keyClicks(main->Edit_Val_MX_PABS, QStringLiteral("5"));
    show(1090, realOne, 4);
    EXPECT_EQ(main->Edit_Val_MX_PABS->text(), QStringLiteral("1,000"));
    SetUserLocale(QLocale::c());
    show(1090, realOne, 4);
    EXPECT_EQ(main->Edit_Val_MX_PABS->text(), QStringLiteral("1.000"));
    // Encoder pulses stay integers with REAL selected, whereas the encoder position at 1114
    // follows the data type.
    show(1100, realOne, 4);
    EXPECT_EQ(main->Edit_Val_ENCX_Imp->text(), QStringLiteral("1065353216"));
    show(1114, realOne, 4);
    EXPECT_EQ(main->Edit_Val_ENCX_XPOS->text(), QStringLiteral("1.000"));
    // 1012 belongs to the one-word status registers, so two bytes are a full value here.
    show(1012, twelve, 2);
    EXPECT_EQ(main->Edit_Val_MX_Status->text(), QStringLiteral("12"));
    // Odd addresses of the 32-bit families show nothing.
    show(1021, one, 2);
    EXPECT_EQ(main->Edit_Val_MX_PosAct->text(), QStringLiteral("0"));

    // A value off the list leaves no choice, and then nothing is written.
    show(1001, twelve, 2);
    EXPECT_EQ(main->Cb_Val_PROG_BANK_SEL->currentIndex(), -1);
    Click("Btn_W_PROG_BANK_SEL");
    EXPECT_EQ(LastTx(), QString());
    EXPECT_EQ(WidgetColor(main->Cb_Val_PROG_BANK_SEL), ColorFromBGR(clError));
    main->Cb_Val_PROG_BANK_SEL->setCurrentIndex(3);
    EXPECT_NE(WidgetColor(main->Cb_Val_PROG_BANK_SEL), ColorFromBGR(clError));
    // Without a data type the display reads REAL.
    show(1000, twelve, 2);
    show(1020, realOne, 4);
    EXPECT_EQ(main->Edit_Val_MX_PosAct->text(), QStringLiteral("1.000"));

    // A user register: the address now in the edit is the one read from here on.
    main->Edit_Reg_User->setText(QStringLiteral("7"));
    show(5, twelve, 2);
    EXPECT_EQ(main->LastReadAddress, 7);
    EXPECT_EQ(main->Edit_Val_UserReg->text(), QStringLiteral("12"));
    main->Cb_UserRegTYPE->setCurrentIndex(1);
    show(7, twelve, 2); // DINT, but one register came
    EXPECT_EQ(main->Edit_Val_UserReg->text(), QStringLiteral("12"));
    // Index 2 is REAL, and with four bytes the user register shows a full 32-bit value again.
    main->Cb_UserRegTYPE->setCurrentIndex(2);
    show(7, realOne, 4);
    EXPECT_EQ(main->Edit_Val_UserReg->text(), QStringLiteral("1.000"));
    // 5000 is above the highest user register, so the display must not take it over:
    // LastReadAddress stays at 7.
    main->Edit_Reg_User->setText(QStringLiteral("5000"));
    show(7, twelve, 2);
    EXPECT_EQ(main->LastReadAddress, 7);
}

TEST(RealFormat, SevenDigitsThreeDecimals)
{
    struct Case {
        double v;
        const char* text;
    };
    // Numbers that need more than seven digits before the point switch to an exponent of three
    // digits, as 16777216 does. -99999999 rounds up to 1E+008 and loses its decimals, and -0.0004
    // rounds to zero without keeping the minus sign.
    const Case cases[] = {
        {1.5, "1.500"}, {0, "0.000"}, {-0.0004, "0.000"}, {12345.678, "12345.680"}, {1234567.8, "1234568.000"},
        {-2.25, "-2.250"}, {16777216.0, "1.677722E+007"}, {-99999999.0, "-1E+008"}, {0.0123456, "0.012"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatRealValue(c.v, QLatin1Char('.')), QLatin1String(c.text)) << c.v;
    EXPECT_EQ(FormatRealValue(1.5, QLatin1Char(',')), QStringLiteral("1,500"));
}

TEST_F(Windows, FitsTheScreenAndKeepsEveryControlWholeAndReachable)
{
    const QSize avail = main->screen()->availableGeometry().size();
    EXPECT_LE(main->width(), avail.width());
    EXPECT_LE(main->height(), avail.height());

    auto* scroll = Find<QScrollArea>("RegisterScroll");
    ASSERT_NE(scroll, nullptr);
    QWidget* area = scroll->widget();
    QList<QWidget*> controls;
    for (QWidget* w : area->findChildren<QWidget*>()) {
        // A label that only names a drop-down list for a screen reader shows nowhere.
        if (auto* l = qobject_cast<QLabel*>(w); l && l->buddy() && l->isHidden())
            continue;
        // Group boxes and plain containers are left out, because they enclose other controls and
        // would count as overlapping them.
        if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QLineEdit*>(w)
            || qobject_cast<QLabel*>(w))
            controls << w;
    }
    // Guards the loops below: if the search found few controls or none, they would pass without
    // testing anything.
    ASSERT_GT(controls.size(), 100);
    // A laptop screen, a narrow window, a small one.
    for (const QSize size : {QSize(1366, 728), QSize(1024, 700), QSize(800, 560)}) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        main->resize(size);
        // A layout pass can post further events, so the queue is run twice before sizes are
        // measured.
        QApplication::processEvents();
        QApplication::processEvents();
        QList<QRect> rects;
        for (QWidget* w : controls) {
            // Many labels have no object name, and their text identifies them in a failure message
            // instead.
            const std::string name = (w->objectName().isEmpty() ? w->property("text").toString() : w->objectName()).toStdString();
            // Asks whether the control would show with the main window visible, so one that is
            // merely scrolled out of sight still counts.
            ASSERT_TRUE(w->isVisibleTo(main.get())) << name;
            const QSize min = w->minimumSizeHint();
            auto* label = qobject_cast<QLabel*>(w);
            // A label that wraps needs more height the narrower it gets, so it is measured at its
            // present width. Other controls must have at least their minimum size in both
            // directions.
            if (label && label->wordWrap()) {
                EXPECT_GE(w->height(), label->heightForWidth(w->width())) << name;
            } else {
                EXPECT_GE(w->width(), min.width()) << name;
                EXPECT_GE(w->height(), min.height()) << name;
            }
            // Positions are taken relative to the scrolled widget, not the window, so the
            // scrolling done below for each control does not shift them against each other.
            const QRect r(w->mapTo(area, QPoint(0, 0)), w->size());
            for (int i = 0; i < rects.size(); ++i)
                EXPECT_FALSE(rects[i].intersects(r)) << name << " overlaps "
                                                     << controls[i]->objectName().toStdString();
            // Each pass adds exactly one rectangle, which keeps rects and controls at the same
            // index; the overlap message relies on that. Skipping a control inside this loop would
            // name the wrong one.
            rects << r;
            // Scrolls as far as needed without extra margin. An empty visible region afterwards
            // means that the user cannot bring the control into view.
            scroll->ensureWidgetVisible(w, 0, 0);
            EXPECT_FALSE(w->visibleRegion().isEmpty()) << name;
        }
    }
}

TEST_F(Windows, WheelScrollsTheRegisterListWithoutChangingItsChoosers)
{
    auto* scroll = Find<QScrollArea>("RegisterScroll");
    // The window is made low enough that the list does not fit; without a scroll range the bar
    // could not move and the test would prove nothing.
    main->resize(1024, 600);
    QApplication::processEvents();
    QScrollBar* bar = scroll->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    // One notch down at the middle of the control. A wheel event the control does not accept is
    // passed by Qt to its parent, which is how it can reach the scroll area from a drop-down list.
    auto wheel = [](QWidget* w) {
        const QPointF at(w->width() / 2.0, w->height() / 2.0);
        QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(w, &e);
    };
    for (const char* name : {"Cb_Val_DATA_TYPE", "Cb_Val_AXIS_CTRL_MODE", "Cb_Reg_AxisTrigs", "Cb_Reg_MX_PABS"}) {
        SCOPED_TRACE(name);
        auto* c = Find<QComboBox>(name);
        ASSERT_NE(c, nullptr);
        // Back to the top for each list, or the movement caused by the one before would satisfy
        // the check.
        bar->setValue(0);
        const int index = c->currentIndex();
        wheel(c);
        EXPECT_EQ(c->currentIndex(), index);
        EXPECT_GT(bar->value(), 0);
    }
    // Once the user picks the chooser, the wheel is its own again.
    auto* c = Find<QComboBox>("Cb_Val_DATA_TYPE");
    c->setFocus();
    QApplication::processEvents();
    // A window that is not active may not receive the focus, depending on the platform. The check
    // then drops out instead of failing for a reason outside the program.
    if (c->hasFocus()) {
        // Starting from the first entry leaves room for a step down, so one notch must give index
        // 1.
        c->setCurrentIndex(0);
        wheel(c);
        EXPECT_EQ(c->currentIndex(), 1);
    }
}

TEST_F(Windows, TriggerHighlightAndMonitor)
{
    main->Cb_Reg_AxisTrigs->setCurrentIndex(2); // DIRECT: no mark
    EXPECT_NE(WidgetColor(main->Cb_Reg_MX_PABS), ColorFromBGR(0x00FFFF));
    // In this control mode the second trigger marks the relative velocity list. 0x00FFFF is in
    // blue, green, red order and so means yellow.
    main->Cb_Val_AXIS_CTRL_MODE->setCurrentIndex(1);
    main->Cb_Reg_AxisTrigs->setCurrentIndex(1);
    EXPECT_EQ(WidgetColor(main->Cb_Reg_MX_VREL), ColorFromBGR(0x00FFFF));
    // Called directly in place of waiting for the timer: one tick takes the mark off again.
    main->BlinkTimerTimer();
    EXPECT_NE(WidgetColor(main->Cb_Reg_MX_VREL), ColorFromBGR(0x00FFFF));

    // Without a cable nothing is written, and the request says so.
    Click("Btn_R_DATA_TYPE");
    EXPECT_EQ(main->Edit_Status->text(), QStringLiteral("Rozłączony"));
    EXPECT_EQ(Monitor(), QStringList({QString::fromUtf8(kLineNotSentNoLink)
                                      + QStringLiteral("01  03  03  E8  00  01  04  7A  ")}));
    EXPECT_EQ(main->EditErrorCode->text(), QString::fromUtf8(kStatusNotSentNoLink));
    EXPECT_EQ(WidgetColor(main->EditErrorCode), ColorFromBGR(clError));
    UserClick(main->ButtonClear);
    // Lines keep their colour.
    main->AppendMonitorLine(QStringLiteral("Tx: 01  "), kTxLineColor);
    ASSERT_EQ(Monitor().size(), 1);
    // The colour belongs to the text fragment, not to the line, so it is read from the first
    // fragment of the block.
    const QTextBlock line = main->DataPreview->document()->firstBlock();
    EXPECT_EQ(line.begin().fragment().charFormat().foreground().color(), ColorFromBGR(0xFFA500));
    UserClick(main->ButtonClear);
    EXPECT_TRUE(Monitor().isEmpty());

    // The monitor keeps the newest lines only.
    for (int i = 0; i < TFMain::kMonitorLines + 10; ++i)
        main->AppendMonitorLine(QString::number(i), kRxLineColor);
    const QStringList lines = Monitor();
    EXPECT_EQ(lines.size(), TFMain::kMonitorLines);
    EXPECT_EQ(lines.last(), QString::number(TFMain::kMonitorLines + 9));
}

TEST_F(Windows, HelpTexts)
{
    // Two buttons are pressed in turn to show that the second text replaces the first: the eight
    // lines counted below belong to the motion text alone.
    Click("Btn_HELP_STATUS");
    main->findChild<QAbstractButton*>(QStringLiteral("Btn_HELP_MOTION"))->click();
    const QStringList text = main->Help->toPlainText().split(QLatin1Char('\n'));
    ASSERT_EQ(text.size(), 8);
    EXPECT_EQ(text[0], QStringLiteral("Rejestry do zadawania ruchu."));
    // value() gives an empty string when the list is shorter, so a missing line fails the
    // comparison instead of reading past the end.
    EXPECT_EQ(RegisterHelpText(QStringLiteral("Btn_HELP_DATA_TYPE")).value(6),
              QStringLiteral("Gdy rejestr zapisany jest wartością 0 (domyślnie po włączeniu zasilania), to rejestry    przyjmują "
                             "wartości typu REAL w jednostkach skonfigurowanych w sterowniku."));
    const QStringList axis = RegisterHelpText(QStringLiteral("Btn_HELP_AXIS_CTRL_MODE"));
    ASSERT_EQ(axis.size(), 22);
    for (int i : {12, 14, 16, 18})
        EXPECT_TRUE(axis[i].contains(QStringLiteral("(%1, W)").arg(1005 + (i - 12) / 2))) << axis[i].toStdString();
    for (const char* b : {"Btn_HELP_DATA_TYPE", "Btn_PROG_CTRL", "Btn_HELP_STATUS", "Btn_HELP_POS_VEL_ACT",
                          "Btn_HELP_ACC_DEC_VMAX", "Btn_HELP_ENCODER"})
        EXPECT_FALSE(RegisterHelpText(QLatin1String(b)).isEmpty()) << b;
}

TEST_F(Windows, HelpButtonsAreNamedByTheSectionTheyExplain)
{
    const std::pair<const char*, const char*> buttons[] = {
        {"Btn_HELP_DATA_TYPE", "Określa typ danych dla rejestrów sterujących osiami"},
        {"Btn_PROG_CTRL", "Sterowanie programem w sterowniku"},
        {"Btn_HELP_AXIS_CTRL_MODE", "Tryb sterowania POZYCJĄ/PRĘDKOŚCIĄ napędów przez Modbus"},
        {"Btn_HELP_STATUS", "Rejestry statusowe napędów"},
        {"Btn_HELP_POS_VEL_ACT", "Pozycja aktualna (POS) i prędkość aktualna (VEL)"},
        {"Btn_HELP_ACC_DEC_VMAX", "Parametry ruchu"},
        {"Btn_HELP_MOTION", "Wartości sterujące"},
        {"Btn_HELP_ENCODER", "Odczyt wartości z enkoderów"},
    };
    QStringList names;
    for (const auto& [button, section] : buttons) {
        // The name is read through Qt's accessibility interface, as a screen reader gets it, and
        // not from the button's own text.
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(Find<QAbstractButton>(button));
        ASSERT_NE(a, nullptr) << button;
        const QString name = a->text(QAccessible::Name);
        EXPECT_TRUE(name.startsWith(QStringLiteral("Pomoc: ") + QString::fromUtf8(section))) << button << ": " << name.toStdString();
        names << name;
    }
    // The section text is compared as a beginning only, so names could still coincide or vary
    // after it. Removing duplicates and finding eight left proves that no two buttons share a
    // name.
    names.removeDuplicates();
    EXPECT_EQ(names.size(), 8);
}

TEST_F(Windows, ControlsAreNamedForAScreenReader)
{
    // A group is announced by its own title; no control takes the title of a group around it.
    QStringList titles;
    for (QGroupBox* g : main->findChildren<QGroupBox*>()) {
        EXPECT_EQ(AccessibleName(g).toStdString(), g->title().toStdString());
        titles << g->title();
    }
    // Check boxes and edits each with a name of their own.
    QStringList names;
    for (QWidget* w : main->findChildren<QWidget*>()) {
        // Drop-down lists are left out here, since their accessible name is the chosen value;
        // their labels are tested at the end.
        if (!qobject_cast<QCheckBox*>(w) && !qobject_cast<QLineEdit*>(w))
            continue;
        const QString name = AccessibleName(w);
        SCOPED_TRACE(w->objectName().toStdString() + ": " + name.toStdString());
        EXPECT_FALSE(name.isEmpty());
        // A field that merely took over the title of its group would leave several fields sounding
        // alike, so such a name counts as wrong even when it occurs once.
        EXPECT_FALSE(titles.contains(name));
        EXPECT_FALSE(names.contains(name));
        names << name;
    }
    // The register part of these names comes from the first entry of the list in the same row,
    // which is what is selected when the windows open.
    const std::pair<const char*, const char*> expected[] = {
        {"CBox_AxisTrigM1", "Axis (M) 1, AXI_VEL_ABS_TRIG"},
        {"CBox_AxisTrigM4", "Axis (M) 4, AXI_VEL_ABS_TRIG"},
        {"CBox_AxisEnDisStop_M1", "Axis (M) 1, M_ENABLE"},
        {"CBox_AxisEnDisStop_M3", "Axis (M) 3, M_ENABLE"},
        {"Edit_Val_MALL_Status", "M_ALL_STATUS"},
        {"Edit_Val_MX_Status", "M1_STATUS"},
        {"Edit_Val_MX_PosAct", "M1_POS_ACT"},
        {"Edit_Val_ENCX_XPOS", "ENC1_XPOS"},
        {"Edit_Reg_User", "Adres (0..1000)"},
        {"Edit_Val_UserReg", "Wartość"},
        {"Edit_Status", "Stan połączenia:"},
        {"EditRcvData", "Dane [hex]"},
    };
    for (const auto& [control, name] : expected)
        EXPECT_EQ(AccessibleName(Find<QWidget>(control)).toStdString(), name) << control;

    // The names follow the register chosen in the row.
    for (const char* chooser : {"Cb_Reg_MX_EnDisStop", "Cb_Reg_MX_PosAct", "Cb_Reg_AxisTrigs"}) {
        // The choice is made by keyboard, as a screen reader user would make it. Down moves from
        // the first to the second entry, so M_ENABLE becomes M_DISABLE and M1 becomes M2.
        Find<QComboBox>(chooser)->setFocus();
        QTest::keyClick(Find<QComboBox>(chooser), Qt::Key_Down);
    }
    EXPECT_EQ(AccessibleName(Find<QWidget>("CBox_AxisEnDisStop_M2")).toStdString(), "Axis (M) 2, M_DISABLE");
    EXPECT_EQ(AccessibleName(Find<QWidget>("CBox_AxisTrigM2")).toStdString(), "Axis (M) 2, AXI_VEL_REL_TRIG");
    EXPECT_EQ(AccessibleName(Find<QWidget>("Edit_Val_MX_PosAct")).toStdString(), "M2_POS_ACT");

    // A combo's name is its value here: its label goes with it as a relation.
    const std::pair<const char*, const char*> labelled[] = {
        {"Cb_Val_DATA_TYPE", "DATA_TYPE"},       {"Cb_Val_PROG_BANK_SEL", "PROG_BANK_SEL"},
        {"Cb_Val_POS_BANK_SEL", "POS_BANK_SEL"}, {"Cb_Val_AXIS_CTRL_MODE", "AXIS_CTRL_MODE"},
        {"Cb_UserRegTYPE", "Typ wartości"},      {"Cb_SlaveAddr", "Adres slave TQ5271:"},
    };
    for (const auto& [control, label] : labelled) {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(Find<QWidget>(control));
        ASSERT_NE(a, nullptr) << control;
        // Each relation pairs another object with its role. The label has to be the first one,
        // because its name is compared without searching further.
        const auto relations = a->relations(QAccessible::Label);
        ASSERT_FALSE(relations.isEmpty()) << control;
        EXPECT_EQ(relations.first().first->text(QAccessible::Name).toStdString(), label) << control;
    }
}

// Every control Tab reaches in the two windows is announced by a name that is its own.
TEST_F(Windows, EveryControlTabReachesHasANameOfItsOwn)
{
    // Both pointers are cast to QWidget because the braces need a single element type.
    for (QWidget* window : {static_cast<QWidget*>(main.get()), static_cast<QWidget*>(FComSettings)}) {
        const QStringList faults = UnnamedOrSharedControls(window);
        EXPECT_TRUE(faults.isEmpty()) << window->metaObject()->className() << ":\n  "
                                      << faults.join(QStringLiteral("\n  ")).toStdString();
    }
}

TEST_F(Windows, BaudRateIsKeptInConfigIni)
{
    const QString ini = folder.path() + QStringLiteral("/config.ini");
    EXPECT_EQ(FComSettings->Cb_BaudRate->currentText(), QStringLiteral("19200"));
    // Nothing was changed before this, so the file must receive the default from closing alone:
    // index 1, which is 19200.
    Reopen();
    EXPECT_EQ(TIniFile(ini).ReadString(QStringLiteral("Options"), QStringLiteral("Baudrate"), QString()), QStringLiteral("1"));
    // Index 4 is 115200. The file holds the index and not the rate, so reordering the list would
    // change the meaning of files already stored.
    FComSettings->Cb_BaudRate->setCurrentIndex(4);
    Reopen();
    EXPECT_EQ(TIniFile(ini).ReadInteger(QStringLiteral("Options"), QStringLiteral("Baudrate"), -1), 4);
    EXPECT_EQ(FComSettings->Cb_BaudRate->currentText(), QStringLiteral("115200"));

    // A stored index off the list gives the default, and only a valid index goes back.
    main->close();
    for (const char* stored : {"7", "-1", "abc"}) {
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("[Options]\nBaudrate=") + stored + "\n");
        f.close();
        main.reset();
        Open();
        EXPECT_EQ(FComSettings->Cb_BaudRate->currentText(), QStringLiteral("19200")) << stored;
        main->close();
        // The default of -1 separates a missing or unreadable entry from a stored index, so 1 here
        // means that closing really replaced the bad value.
        EXPECT_EQ(TIniFile(ini).ReadInteger(QStringLiteral("Options"), QStringLiteral("Baudrate"), -1), 1) << stored;
    }
}

TEST_F(Windows, ConnectWithoutConverter)
{
    if (!NoConverterPlugged())
        GTEST_SKIP() << "a converter is plugged in";
    // With no device to open, the attempt must end in a status text in both places and leave the
    // connection closed. Disconnecting afterwards must not change that text to the one for a
    // closed connection.
    FComSettings->Btn_Connect->click();
    EXPECT_EQ(main->Edit_Status->text(), QStringLiteral("Brak urządzenia"));
    EXPECT_EQ(main->Label_StatusBar->text(), QStringLiteral("Brak urządzenia"));
    EXPECT_FALSE(main->Ftdi->Connected);
    FComSettings->Btn_Disconnect->click(); // nothing to close
    EXPECT_EQ(main->Edit_Status->text(), QStringLiteral("Brak urządzenia"));
}

// ---------------------------------------------------------------------------------------

TEST_F(Session, ConnectsAtTheConfiguredRate)
{
    // The fixture has already connected when a test of this group starts, so the status is checked
    // without a click.
    EXPECT_EQ(main->Edit_Status->text(), QStringLiteral("Połaczony"));
    EXPECT_EQ(main->Label_StatusBar->text(), QStringLiteral("Połączony"));
    EXPECT_EQ(WidgetColor(main->Edit_Status), ColorFromBGR(0x87D8AF));
    EXPECT_EQ(FComSettings->FTDevName->currentText(), QString::fromStdString(slave.Path()));
    UserTrigger(main->Connect); // connected: nothing happens
    EXPECT_TRUE(main->Ftdi->Connected);
    // The speed is read at the slave's end of the pseudo-terminal and compared with a termios
    // constant, which shows that the setting reached the line.
    EXPECT_EQ(slave.LineSpeed(), unsigned(B19200));
    UserTrigger(main->Disconnect);
    EXPECT_EQ(main->Edit_Status->text(), QStringLiteral("Rozłączony"));
    // The rate is chosen while disconnected and applied by the next connect.
    FComSettings->Cb_BaudRate->setCurrentIndex(4);
    UserTrigger(main->Connect);
    EXPECT_EQ(slave.LineSpeed(), unsigned(B115200));
    UserTrigger(main->Disconnect);
    // Every rate of the list opens the cable.
    for (int i = 0; i < FComSettings->Cb_BaudRate->count(); ++i) {
        FComSettings->Cb_BaudRate->setCurrentIndex(i);
        FComSettings->Btn_Connect->click();
        EXPECT_TRUE(main->Ftdi->Connected) << FComSettings->Cb_BaudRate->currentText().toStdString();
        FComSettings->Btn_Disconnect->click();
    }
}

TEST_F(Session, ReadsEveryGroup)
{
    slave.SetWord(1001, 5);
    slave.SetWord(1003, 2);
    // 4464 is 0x1170, which later appears as the bytes 11 70 in the data field and in the answer
    // line.
    slave.SetWord(12, 4464);
    // Axes are counted from 0 here, so 2 is M3. Its status register is read further down, at index
    // 2 of the status list.
    slave.SetAxisVelocity(2, 0); // M3 enabled, standing
    for (const char* b : {"Btn_R_DATA_TYPE", "Btn_R_PROG_BANK_SEL", "Btn_R_POS_BANK_SEL", "Btn_R_PROGRAM_CTRL",
                          "Btn_R_AXIS_CTRL_MODE", "Btn_R_M_ALL_STATUS", "Btn_R_MX_POS_ACT", "Btn_R_MX_VEL_ACT",
                          "Btn_R_MX_ACC", "Btn_R_MX_DEC", "Btn_R_MX_VMAX", "Btn_R_MX_HOME", "Btn_R_MX_VABS",
                          "Btn_R_MX_VREL", "Btn_R_MX_PABS", "Btn_R_MX_PREL", "Btn_R_ENCX_IMP", "Btn_R_ENCX_XPOS"})
        EXPECT_TRUE(ClickAndWait(b)) << b;
    EXPECT_EQ(main->Cb_Val_PROG_BANK_SEL->currentText(), QStringLiteral("5"));
    EXPECT_EQ(main->Cb_Val_PROGRAM_CTRL->currentText(), QStringLiteral("PAUSE"));
    EXPECT_EQ(main->Edit_Val_MX_Vmax->text(), QStringLiteral("10.000"));
    main->Cb_Reg_MXStatus->setCurrentIndex(2);
    EXPECT_TRUE(ClickAndWait("Btn_R_MX_STATUS"));
    EXPECT_EQ(main->Edit_Val_MX_Status->text(), QStringLiteral("2"));
    main->Edit_Reg_User->setText(QStringLiteral("12"));
    EXPECT_TRUE(ClickAndWait("Btn_R_USER_REG"));
    EXPECT_EQ(main->Edit_Val_UserReg->text(), QStringLiteral("4464"));
    EXPECT_EQ(main->EditRcvFunction->text(), QStringLiteral("3"));
    EXPECT_EQ(main->EditRcvData->text(), QStringLiteral("  11  70  "));
    // Both directions in the monitor, in their colours.
    const QStringList lines = Monitor();
    // Asserted because the next line indexes the second last entry, which would lie outside a
    // shorter list.
    ASSERT_GE(lines.size(), 2);
    EXPECT_TRUE(lines[lines.size() - 2].startsWith(QLatin1String("Tx: 01  03  00  0C  00  01")));
    EXPECT_EQ(lines.last(), QStringLiteral("Rx: 01  03  02  11  70  B5  F0  "));
    const QTextBlock last = main->DataPreview->document()->lastBlock();
    EXPECT_EQ(last.begin().fragment().charFormat().foreground().color(), ColorFromBGR(0x0000FF));

    // The loop above sent 18 requests, and the status and user register reads make it 20. Reading
    // the counters also restarts them, so a second call right after shows 0.
    main->FpsTimerTimer();
    EXPECT_EQ(main->Label_TxFreq->text(), QStringLiteral("20"));
    EXPECT_EQ(main->Label_RxOKFreq->text(), QStringLiteral("20"));
    main->FpsTimerTimer();
    EXPECT_EQ(main->Label_TxFreq->text(), QStringLiteral("0"));
}

TEST_F(Session, WritesAndReadsBack)
{
    // WORD
    main->Cb_Val_PROGRAM_CTRL->setCurrentIndex(1);
    ASSERT_TRUE(ClickAndWait("Btn_W_PROGRAM_CTRL"));
    EXPECT_EQ(slave.Word(1003), 1);
    // Moved away from the written value, so that START can only come back from the controller's
    // answer.
    main->Cb_Val_PROGRAM_CTRL->setCurrentIndex(0);
    ASSERT_TRUE(ClickAndWait("Btn_R_PROGRAM_CTRL"));
    EXPECT_EQ(main->Cb_Val_PROGRAM_CTRL->currentText(), QStringLiteral("START"));
    // REAL
    main->Cb_Reg_MX_Acc->setCurrentIndex(1);
    main->Edit_Val_MX_Acc->setText(QStringLiteral("2.5"));
    ASSERT_TRUE(ClickAndWait("Btn_W_MX_ACC"));
    // Emptied before reading back, or the text typed for the write would pass as the value read.
    // The same is done for the other fields below.
    main->Edit_Val_MX_Acc->clear();
    ASSERT_TRUE(ClickAndWait("Btn_R_MX_ACC"));
    EXPECT_EQ(main->Edit_Val_MX_Acc->text(), QStringLiteral("2.500"));
    // DINT, after switching the controller's data type
    main->Cb_Val_DATA_TYPE->setCurrentIndex(1);
    ASSERT_TRUE(ClickAndWait("Btn_W_DATA_TYPE"));
    main->Edit_Val_MX_PosAct->setText(QStringLiteral("-123456"));
    ASSERT_TRUE(ClickAndWait("Btn_W_MX_POS_ACT"));
    main->Edit_Val_MX_PosAct->clear();
    ASSERT_TRUE(ClickAndWait("Btn_R_MX_POS_ACT"));
    EXPECT_EQ(main->Edit_Val_MX_PosAct->text(), QStringLiteral("-123456"));
    // Changing the data type does not convert what a field already shows. Only the next read
    // brings the value in the new type: the controller returns the stored 2.5 as 2500.
    EXPECT_EQ(main->Edit_Val_MX_Acc->text(), QStringLiteral("2.500"));
    ASSERT_TRUE(ClickAndWait("Btn_R_MX_ACC"));
    EXPECT_EQ(main->Edit_Val_MX_Acc->text(), QStringLiteral("2500"));
    // Encoder pulses, and user registers of every type
    main->Edit_Val_ENCX_Imp->setText(QStringLiteral("777"));
    ASSERT_TRUE(ClickAndWait("Btn_W_ENCX_IMP"));
    main->Edit_Val_ENCX_Imp->clear();
    ASSERT_TRUE(ClickAndWait("Btn_R_ENCX_IMP"));
    EXPECT_EQ(main->Edit_Val_ENCX_Imp->text(), QStringLiteral("777"));
    main->Edit_Reg_User->setText(QStringLiteral("100"));
    // The values suit their types: 65534 would be negative if a WORD were read as signed, -2 needs
    // the sign of a DINT, and -0.125 fits the three decimals of the display exactly.
    for (int type : {0, 1, 2}) {
        const QString value = type == 2 ? QStringLiteral("-0.125") : type == 1 ? QStringLiteral("-2") : QStringLiteral("65534");
        main->Cb_UserRegTYPE->setCurrentIndex(type);
        main->Edit_Val_UserReg->setText(value);
        ASSERT_TRUE(ClickAndWait("Btn_W_USER_REG"));
        main->Edit_Val_UserReg->clear();
        ASSERT_TRUE(ClickAndWait("Btn_R_USER_REG"));
        EXPECT_EQ(main->Edit_Val_UserReg->text(), type == 0 ? QStringLiteral("65534") : type == 1 ? QStringLiteral("-2") : QStringLiteral("-0.125"));
    }
    // Axis masks
    main->CBox_AxisEnDisStop_M1->setChecked(true);
    ASSERT_TRUE(ClickAndWait("Btn_W_EnDisStop"));
    // The mask was written to 1014, while 1010 is the status register of M1. The check therefore
    // sees the effect on the axis and not just the stored mask.
    EXPECT_EQ(slave.Word(1010), 1);
}

TEST_F(Session, CyclicReadFollowsTheMovingAxis)
{
    slave.SetAxisVelocity(1, 50.0);
    main->CB_AutoRead->setChecked(true);
    main->Cb_Reg_MX_PosAct->setCurrentIndex(1);
    Click("Btn_R_MX_POS_ACT");
    QStringList seen;
    // Collects each text that differs from the one before. Polling may skip values, which does no
    // harm, since four different ones are enough to show that the reads repeat.
    ASSERT_TRUE(WaitUntil([&] {
        const QString v = main->Edit_Val_MX_PosAct->text();
        if (seen.isEmpty() || seen.last() != v)
            seen << v;
        return seen.size() >= 4;
    }, 5000));
    // The first entry may be the text from before any answer arrived, so the comparison starts
    // from the second one. The axis moves at a positive speed, and its position must have grown.
    EXPECT_GT(seen.last().toDouble(), seen[1].toDouble());
    // The last two bytes are copied from the request itself, so the comparison covers the length
    // and the first six bytes without computing the check. 0x03FE is 1022, the position of M2.
    for (const auto& r : slave.Requests())
        EXPECT_EQ(r, (Bytes{1, 3, 0x03, 0xFE, 0, 2, r[6], r[7]}));
    // A write stops it.
    main->Edit_Val_MX_Acc->setText(QStringLiteral("1"));
    Click("Btn_W_MX_ACC");
    EXPECT_FALSE(main->DisplayTimer->isActive());
}

TEST_F(Session, CyclicReadGoesToTheSlaveChosenMeanwhile)
{
    // The short time-out lets the cyclic read go on quickly although one of the two addresses
    // stays silent.
    main->Modbus->AnswerTimeoutMs = 50; // slave 2 does not answer
    main->CB_AutoRead->setChecked(true);
    ASSERT_TRUE(ClickAndWait("Btn_R_MX_POS_ACT"));
    const Bytes toFirst{1, 3, 0x03, 0xFC, 0, 2}, toSecond{2, 3, 0x03, 0xFC, 0, 2};
    // Each choice holds from the next request on. The slave keeps every frame that came (a
    // bad check drops one), in the order written.
    for (const auto& [key, request] : {std::pair{Qt::Key_Down, toSecond}, std::pair{Qt::Key_Up, toFirst}}) {
        QTest::keyClick(main->Cb_SlaveAddr, key);
        // Frames written up to the key press may still carry the old address and may not have
        // reached the slave yet. Their number is the index of the first frame that must carry the
        // new one, so the check starts there and waits for three such frames.
        const size_t written = size_t(main->Ftdi->TxCount);
        ASSERT_TRUE(WaitUntil([&] { return slave.RequestCount() >= written + 3; }));
        const auto requests = slave.Requests();
        for (size_t i = written; i < requests.size(); ++i)
            EXPECT_EQ(Bytes(requests[i].begin(), requests[i].begin() + 6), request) << i;
    }
    // After the switch back to slave 1 an answer has to arrive again, so the silent address has
    // left nothing blocked.
    EXPECT_TRUE(ClickAndWait("Btn_R_MX_POS_ACT"));
}

TEST_F(Session, CyclicReadWaitsForTheAnswer)
{
    // Long enough that the time-out cannot end the wait during the first two parts. Whatever lets
    // the next request go must then be the answer itself.
    main->Modbus->AnswerTimeoutMs = 60000;
    slave.Inject({ModbusSlave::FaultKind::Delay, 300});
    main->CB_AutoRead->setChecked(true);
    main->DisplayTimer->stop();
    Click("Btn_R_DATA_TYPE");
    // The click starts the timer again in cyclic mode. It is stopped a second time so that the
    // ticks below are the ones made by hand.
    main->DisplayTimer->stop();
    // Five ticks while the delayed answer is outstanding must not add a request to the one already
    // sent.
    for (int i = 0; i < 5; ++i)
        main->DisplayTimerTimer();
    EXPECT_EQ(Monitor().filter(QStringLiteral("Tx:")).size(), 1);
    ASSERT_TRUE(WaitUntil([&] { return main->EditErrorCode->text() == QStringLiteral("OK"); }));
    // The answer has arrived, so a single tick is now enough for the second request.
    main->DisplayTimerTimer();
    EXPECT_EQ(Monitor().filter(QStringLiteral("Tx:")).size(), 2);

    // A corrupted answer ends the wait at once: the next request goes without the time-out.
    slave.Inject({ModbusSlave::FaultKind::Corrupt});
    main->EditErrorCode->clear();
    SwitchOn(*main->DisplayTimer);
    EXPECT_TRUE(WaitUntil([&] { return main->EditErrorCode->text() == QString::fromUtf8(kStatusReadError); }));
    // The error is seen first and then an "OK", which takes a new request. The long time-out is
    // still in force, so the wait was ended by the damaged answer.
    EXPECT_TRUE(WaitUntil([&] { return main->EditErrorCode->text() == QStringLiteral("OK"); }));
    main->DisplayTimer->stop();

    // An answer that never comes: after the time-out the cyclic read asks again.
    main->Modbus->AnswerTimeoutMs = 50;
    slave.Inject({ModbusSlave::FaultKind::Drop});
    main->EditErrorCode->clear();
    SwitchOn(*main->DisplayTimer);
    EXPECT_TRUE(WaitUntil([&] { return main->EditErrorCode->text() == QStringLiteral("OK"); }));
}

TEST_F(Session, SwitchesAndFaults)
{
    // RX preview off: values and the counter go on, monitor and fields stand still.
    main->Cb_RxPreview->setChecked(false);
    slave.SetWord(1001, 4);
    // A marker text: if the answer touched the status field in spite of the switch, the marker
    // would be gone. Since the status stays still, the wait looks at the value list instead.
    main->EditErrorCode->setText(QStringLiteral("before"));
    Click("Btn_R_PROG_BANK_SEL");
    ASSERT_TRUE(WaitUntil([&] { return main->Cb_Val_PROG_BANK_SEL->currentIndex() == 4; }));
    EXPECT_EQ(main->EditErrorCode->text(), QStringLiteral("before"));
    // The single line is the request; the answer was processed but left no line.
    EXPECT_EQ(Monitor().size(), 1);
    main->Cb_RxPreview->setChecked(true);

    slave.Inject({ModbusSlave::FaultKind::Exception, 0, 2});
    EXPECT_TRUE(ClickAndWait("Btn_R_MX_HOME", QStringLiteral("Błąd MODBUS 2 - przekroczony adres rejestrów.")));
    // An exception answer carries the request's function with 0x80 added: 3 + 128 = 131.
    EXPECT_EQ(main->EditRcvFunction->text(), QStringLiteral("131"));
    slave.Inject({ModbusSlave::FaultKind::Exception, 0, 6});
    EXPECT_TRUE(ClickAndWait("Btn_R_MX_HOME", QStringLiteral("Błąd MODBUS 6 - nieznany kod błędu.")));
    slave.Inject({ModbusSlave::FaultKind::Corrupt});
    EXPECT_TRUE(ClickAndWait("Btn_R_MX_HOME", QStringLiteral("Błąd odczytu danych. Spróbuj ponownie.")));
    main->FpsTimerTimer();
    // Four answers came: the bank read with the preview off, two exceptions and one damaged frame.
    // Only the first counts as good, so an exception does not raise the good counter even though
    // its frame is intact.
    EXPECT_EQ(main->Label_RxFreq->text(), QStringLiteral("4"));
    EXPECT_EQ(main->Label_RxOKFreq->text(), QStringLiteral("1"));

    // A dropped answer: the request shows, nothing else changes.
    slave.Inject({ModbusSlave::FaultKind::Drop});
    const size_t before = slave.RequestCount();
    main->EditErrorCode->setText(QStringLiteral("x"));
    Click("Btn_R_MX_HOME");
    // Waiting until the slave has the request makes sure that the drop is used up by it and does
    // not hit the request that follows.
    ASSERT_TRUE(slave.WaitForRequests(before + 1, 3000));
    EXPECT_TRUE(ClickAndWait("Btn_R_MX_HOME"));
    EXPECT_EQ(main->Edit_Val_MX_HOME->text(), QStringLiteral("1.000"));

    // Writing a value the controller refuses.
    main->Edit_Reg_User->setText(QStringLiteral("1000"));
    main->Cb_UserRegTYPE->setCurrentIndex(0);
    main->Edit_Val_UserReg->setText(QStringLiteral("5"));
    EXPECT_TRUE(ClickAndWait("Btn_W_USER_REG", QStringLiteral("Błąd MODBUS 3 - przekroczony zakres rejestrów.")));
}

TEST_F(Session, EchoingConverter)
{
    slave.SetEcho(true, 150);
    main->Cb_Val_DATA_TYPE->setCurrentIndex(1);
    main->Edit_Val_MX_PosAct->setText(QStringLiteral("4242"));
    ASSERT_TRUE(ClickAndWait("Btn_W_DATA_TYPE"));
    // The echo already shows "OK"; the controller's own reply follows. The next request waits
    // for it, or the two replies may come in one read.
    ASSERT_TRUE(WaitUntil([&] { return Monitor().filter(QStringLiteral("Rx:")).size() == 2; }));
    ASSERT_TRUE(ClickAndWait("Btn_W_MX_POS_ACT"));
    main->Edit_Val_MX_PosAct->clear();
    ASSERT_TRUE(ClickAndWait("Btn_R_MX_POS_ACT"));
    // Three requests, each bringing an echo and a reply, make six lines. Entries 0 and 1 belong to
    // the data type, 2 and 3 to the position write, 4 and 5 to the read.
    ASSERT_TRUE(WaitUntil([&] { return Monitor().filter(QStringLiteral("Rx:")).size() == 6; }));
    EXPECT_EQ(main->Edit_Val_MX_PosAct->text(), QStringLiteral("4242"));
    const QStringList rx = Monitor().filter(QStringLiteral("Rx:"));
    EXPECT_EQ(rx[4], QStringLiteral("Rx: 01  03  03  FC  00  02  04  7F  ")); // the echo
    main->FpsTimerTimer();
    // Echoes count as received frames but do not raise the good counter a second time: six frames
    // came for three requests, and three count as good.
    EXPECT_EQ(main->Label_RxFreq->text(), QStringLiteral("6"));
    EXPECT_EQ(main->Label_RxOKFreq->text(), QStringLiteral("3"));

    // A refused 0x06 write: its echo equals the good reply, the exception after it decides.
    slave.Inject({ModbusSlave::FaultKind::Exception, 0, 3});
    // The echo may show "OK" for a moment. The wait looks for the error text, so it passes over
    // that state and ends when the exception arrives.
    EXPECT_TRUE(ClickAndWait("Btn_W_PROGRAM_CTRL", QStringLiteral("Błąd MODBUS 3 - przekroczony zakres rejestrów.")));
    // 6 + 128 = 134, the exception form of the single register write. The field must show this and
    // not the 6 from the echo.
    EXPECT_EQ(main->EditRcvFunction->text(), QStringLiteral("134"));
}

TEST_F(Session, PulledCable)
{
    main->CB_AutoRead->setChecked(true);
    ASSERT_TRUE(ClickAndWait("Btn_R_MX_POS_ACT"));
    slave.Unplug();
    // The program has to notice the loss by itself, since no button is pressed. The handle must be
    // null afterwards, so that nothing goes on using the closed device.
    ASSERT_TRUE(WaitUntil([&] { return !main->Ftdi->Connected; }));
    EXPECT_EQ(main->Edit_Status->text(), QStringLiteral("Rozłączony"));
    EXPECT_EQ(main->Label_StatusBar->text(), QStringLiteral("Rozłączony"));
    EXPECT_EQ(main->Ftdi->Handle, nullptr);
    // The cyclic read goes on asking, but no frame is written, so no request line comes.
    const QStringList before = Monitor();
    // The timer is switched on and also ticked by hand. Unlike a button press without a cable,
    // which leaves a not-sent line, these repeated attempts must not fill the monitor.
    SwitchOn(*main->DisplayTimer);
    for (int i = 0; i < 4; ++i)
        main->DisplayTimerTimer();
    EXPECT_EQ(Monitor(), before);
    EXPECT_EQ(main->Edit_Status->text(), QStringLiteral("Rozłączony"));
    // (Connecting again is not tried: the pty's number may already serve another test.)
}
