// The configuration page on the main window: the tree, the grid and its option list, typing
// and storing values, copying, the settings transfer buttons, the program-start settings,
// the device configuration file and the drive configurator.
#include "tests/support/studiocore_access.h"
#include "common/userlocale.h"
#include "platform/colors.h"
#include "platform/inifile.h"
#include "platform/radiogroup.h"
#include "platform/stringgrid.h"
#include "controller/core/studiocore.h"
#include "controller/device/params.h"
#include "controller/device/paramview.h"
#include "studio/windows/tfaxisconfig.h"
#include "tests/studio/windows/studio_fixture.h"
#include "tests/support/testutil.h"
#include "tests/support/controls.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace {
const QColor kRed = ColorFromBGR(clError);

class ConfigPage : public StudioTest, public ::testing::WithParamInterface<char> {
protected:
    void SetUp() override
    {
        StudioTest::SetUp();
        SetUserLocale(GetParam() == ',' ? QLocale(QLocale::German, QLocale::Germany) : QLocale::c());
        for (auto& b : DeviceOf(EnvCore()).CommSettings)
            b = {57600, 1};
        Control<QTabWidget>(FMain, "PageControl1")->setCurrentWidget(Control<QWidget>(FMain, "Page_Config"));
        FMain->EditedParamRow = 0;
        Control<QTreeWidget>(FMain, "TreeParams")->setCurrentItem(nullptr);
        FMain->TreeParamsClick();
        FMain->ConfigFileDialogHook = nullptr;
        QApplication::processEvents();
    }
    void TearDown() override
    {
        FMain->ConfigFileDialogHook = nullptr;
        SetUserLocale(QLocale::c());
        StudioTest::TearDown();
    }
    QString L(const char* text) const { return QString::fromUtf8(text).replace('.', QLatin1Char(GetParam())); }

    static QTreeWidgetItem* Node(int index)
    {
        for (QTreeWidgetItemIterator it(Control<QTreeWidget>(FMain, "TreeParams")); *it; ++it)
            if ((*it)->data(0, Qt::UserRole).toInt() == index)
                return *it;
        return nullptr;
    }
    // A mouse click on a node, as the user chooses it.
    static void ChooseNode(int index)
    {
        QTreeWidgetItem* item = Node(index);
        ASSERT_TRUE(item);
        if (item->parent())
            item->parent()->setExpanded(true);
        Control<QTreeWidget>(FMain, "TreeParams")->scrollToItem(item);
        const QRect r = Control<QTreeWidget>(FMain, "TreeParams")->visualItemRect(item);
        QTest::mouseClick(Control<QTreeWidget>(FMain, "TreeParams")->viewport(), Qt::LeftButton, {}, r.center());
        ASSERT_EQ(Control<QTreeWidget>(FMain, "TreeParams")->currentItem(), item);
    }
    static QRect CellRect(int row, int col = 3)
    {
        return Control<TStringGrid>(FMain, "ParamGrid")
            ->visualRect(Control<TStringGrid>(FMain, "ParamGrid")->model()->index(row - 1, col));
    }
    // A mouse click on a grid cell (row counted with the header as row 0).
    static void ClickCell(int row, int col = 3)
    {
        Control<TStringGrid>(FMain, "ParamGrid")
            ->scrollTo(Control<TStringGrid>(FMain, "ParamGrid")->model()->index(row - 1, col));
        // What lies on top of the cell (an open editor, the option list) takes the click.
        QWidget* viewport = Control<TStringGrid>(FMain, "ParamGrid")->viewport();
        const QPoint at = CellRect(row, col).center();
        QWidget* top = viewport->childAt(at);
        if (top && top->isVisible())
            QTest::mouseClick(top, Qt::LeftButton, {}, top->mapFrom(viewport, at));
        else
            QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
    }
    // The open cell editor (editors closed before linger until deleted).
    static QLineEdit* CellEditor()
    {
        for (QLineEdit* e : Control<TStringGrid>(FMain, "ParamGrid")->viewport()->findChildren<QLineEdit*>())
            if (e->isVisible())
                return e;
        return nullptr;
    }
    // Clicks a value cell and types into its editor.
    static void Type(int row, const QString& keys)
    {
        ClickCell(row);
        if (!CellEditor()) {
            // The cell chosen, a double click opens its editor.
            const QPoint at = CellRect(row).center();
            QTest::mouseDClick(Control<TStringGrid>(FMain, "ParamGrid")->viewport(), Qt::LeftButton, {}, at);
        }
        ASSERT_TRUE(WaitUntil([] { return CellEditor() != nullptr; }));
        QLineEdit* e = CellEditor();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Backspace);
        QTest::keyClicks(e, keys);
    }
    static QString Cell(int row) { return Control<TStringGrid>(FMain, "ParamGrid")->Cell(3, row); }
    // What went out with one code (other windows' timers may send meanwhile).
    std::vector<Sent> SentWith(uint8_t code) const
    {
        std::vector<Sent> out;
        for (const Sent& x : sent)
            if (!x.payload.isEmpty() && uint8_t(x.payload[0]) == code)
                out.push_back(x);
        return out;
    }
};
} // namespace

INSTANTIATE_TEST_SUITE_P(Separators, ConfigPage, ::testing::Values('.', ','));

TEST_P(ConfigPage, TreeShowsTheChosenChannel)
{
    QTreeWidget* tree = Control<QTreeWidget>(FMain, "TreeParams");
    ASSERT_EQ(tree->topLevelItemCount(), 4);
    QStringList top;
    for (int i = 0; i < 4; ++i)
        top << tree->topLevelItem(i)->text(0);
    EXPECT_EQ(top, QStringList({"Drives", "Inputs IN", "In. 0-10V", "Communication"}));
    EXPECT_EQ(tree->topLevelItem(1)->childCount(), 20);
    EXPECT_EQ(tree->topLevelItem(1)->child(19)->text(0), "IN20");
    EXPECT_EQ(tree->indentation(), 35);

    ChooseNode(3);
    EXPECT_EQ(Control<TStringGrid>(FMain, "ParamGrid")->RowCount(), 13);
    EXPECT_EQ(Control<QLineEdit>(FMain, "Edit_ParamGroupName")->text(), "Driver M3");
    EXPECT_EQ(FMain->CurrentAxis(), 2);
    EXPECT_EQ(FMain->ShownParamGroup, kGroupAxis);
    EXPECT_EQ(FMain->ShownParams, EnvCore()->Records().AxisParams[2]);
    EXPECT_FALSE(Control<QPushButton>(FMain, "Btn_AxisConfig")->isHidden());
    QStringList copy;
    for (int i = 0; i < Control<QComboBox>(FMain, "ComboBox_CopyTo")->count(); ++i)
        copy << Control<QComboBox>(FMain, "ComboBox_CopyTo")->itemText(i);
    EXPECT_EQ(copy, QStringList({"M1", "M2", "M3", "M4"}));
    EXPECT_EQ(Control<QComboBox>(FMain, "ComboBox_CopyTo")->currentIndex(), 0);
    EXPECT_EQ(Control<TStringGrid>(FMain, "ParamGrid")->Cell(1, 8), "HOME_KL");
    EXPECT_EQ(Control<TStringGrid>(FMain, "ParamGrid")->Cell(2, 2), "Calculator pulses into units.");
    EXPECT_EQ(Cell(1), "imp");
    EXPECT_EQ(Cell(2), "0");

    ChooseNode(12);
    EXPECT_TRUE(Control<QPushButton>(FMain, "Btn_AxisConfig")->isHidden());
    EXPECT_EQ(Control<TStringGrid>(FMain, "ParamGrid")->RowCount(), 3);
    EXPECT_EQ(Control<QLineEdit>(FMain, "Edit_ParamGroupName")->text(), "Input: IN7");
    EXPECT_EQ(Control<QComboBox>(FMain, "ComboBox_CopyTo")->count(), 20);
    EXPECT_EQ(FMain->CurrentAxis(), 2); // the drive last chosen

    ChooseNode(26);
    EXPECT_EQ(Control<QComboBox>(FMain, "ComboBox_CopyTo")->count(), 0);
    EXPECT_EQ(Control<TStringGrid>(FMain, "ParamGrid")->RowCount(), 2);
    EXPECT_EQ(Cell(1), "");
    EXPECT_EQ(FMain->ShownParamGroup, kGroupNone);
    EXPECT_EQ(Control<QLineEdit>(FMain, "Edit_ParamGroupName")->text(), "Analog 0-10V config.");
    ClickCell(1); // an empty grid does nothing
    EXPECT_EQ(FMain->EditedParamRow, 0);

    ChooseNode(31);
    EXPECT_EQ(Control<QLineEdit>(FMain, "Edit_ParamGroupName")->text(), "Port: COM2 (RS485)");
    EXPECT_EQ(Cell(1), "9600");
}

// The grid's header: flat light-blue sections without borders, the column titles in dark text,
// as tall as the style's header with 2 pixels more above and below.
TEST_P(ConfigPage, HeaderIsFlatLightBlueWithItsTitles)
{
    QHeaderView* header = Control<TStringGrid>(FMain, "ParamGrid")->horizontalHeader();
    ASSERT_TRUE(WaitUntil([&] { return header->isVisible() && header->height() > 0; }));
    EXPECT_EQ(header->height(), header->fontMetrics().height() + 8);
    const QImage image = header->grab().toImage();
    const QColor blue(0x99, 0xB4, 0xD1);
    for (int col = 0; col < 4; ++col) {
        const int left = header->sectionViewportPosition(col), width = header->sectionSize(col);
        SCOPED_TRACE(col);
        // Its edges and the space after the title are the same blue: no borders, no gradient.
        for (int x : {left, left + width - 1})
            for (int y : {0, image.height() / 2, image.height() - 1})
                EXPECT_EQ(image.pixelColor(x, y), blue) << x << "," << y;
        int dark = 0;
        for (int x = left; x < left + width; ++x)
            for (int y = 0; y < image.height(); ++y)
                dark += image.pixelColor(x, y).lightness() < 100;
        EXPECT_GT(dark, 10); // the title is drawn
    }
}

TEST_P(ConfigPage, TypedValuesAreStoredAtTheNextClick)
{
    ChooseNode(1);
    // Digits, "-" and both separators pass the key filter; letters and "+" do not.
    Type(2, QStringLiteral("1x.5+"));
    EXPECT_EQ(Cell(2), "1.5");
    EXPECT_EQ(EnvCore()->Records().AxisParams[0][1].Value, "0"); // not before the next click
    ClickCell(3);
    EXPECT_EQ(EnvCore()->Records().AxisParams[0][1].Value, "1.5");
    Type(3, QStringLiteral("1,5"));
    ClickCell(12);
    EXPECT_EQ(EnvCore()->Records().AxisParams[0][2].Value, "1,5"); // stored as typed; the write refuses it later

    // Texts that are no number stay in the cell, unstored.
    for (const char* bad : {"-", ",", ".", ""}) {
        Type(12, QString::fromLatin1(bad));
        ClickCell(2);
        EXPECT_EQ(EnvCore()->Records().AxisParams[0][11].Value, "0") << bad;
        EXPECT_EQ(Cell(12), bad);
    }
    Type(12, QString());
    QApplication::clipboard()->setText(QStringLiteral("abc"));
    CellEditor()->selectAll();
    CellEditor()->paste();
    EXPECT_EQ(Cell(12), "abc");
    ClickCell(2);
    EXPECT_EQ(EnvCore()->Records().AxisParams[0][11].Value, "0");

    // 14 characters: the first 11 are stored.
    Type(5, QStringLiteral("12345678901234"));
    EXPECT_EQ(Cell(5), "12345678901234");
    ClickCell(4);
    EXPECT_EQ(EnvCore()->Records().AxisParams[0][4].Value, "12345678901");

    // An edit of a drive, then another channel: the drive keeps it, the input gets nothing.
    Type(4, QStringLiteral("1600"));
    ChooseNode(6);
    EXPECT_EQ(EnvCore()->Records().AxisParams[0][3].Value, "1600");
    EXPECT_EQ(FMain->EditedParamRow, 0);
    EXPECT_TRUE(EnvCore()->Records().InputParams[0][0].Value.isEmpty());
    EXPECT_TRUE(EnvCore()->Records().InputParams[0][1].Value.isEmpty());
}

TEST_P(ConfigPage, DriveRowsStayOneLineAndInLine)
{
    ChooseNode(1);
    TStringGrid* grid = Control<TStringGrid>(FMain, "ParamGrid");
    const int line = grid->verticalHeader()->defaultSectionSize();
    // Rows grow after a paint; a few rounds of painting and events settle them.
    for (int i = 0; i < 3; ++i) {
        grid->grab();
        QApplication::processEvents();
    }
    const QFontMetrics fm(grid->font());
    for (int row = 1; row <= FMain->ShownParamCount; ++row) {
        const QString caption = grid->Cell(2, row);
        if (fm.horizontalAdvance(caption) <= grid->columnWidth(2) - 3) {
            EXPECT_EQ(grid->rowHeight(row - 1), line) << caption.toStdString();
        }
    }
    EXPECT_EQ(grid->Cell(1, 4), "ENCRES");
    EXPECT_EQ(grid->rowHeight(3), line);
}

TEST_P(ConfigPage, OptionListOverTheCell)
{
    ChooseNode(2);
    ClickCell(6);
    QComboBox* list = Control<QComboBox>(FMain, "ComboBox1");
    ASSERT_TRUE(list->isVisible());
    QStringList options;
    for (int i = 0; i < list->count(); ++i)
        options << list->itemText(i);
    EXPECT_EQ(options, QStringList({"HOME0", "HOME1", "HOME2", "HOME3", "HOME4"}));
    EXPECT_EQ(list->currentText(), "HOME0");
    EXPECT_EQ(list->geometry().topLeft(), CellRect(6).topLeft());
    EXPECT_EQ(list->width(), CellRect(6).width());
    // Rows above that grow for their word-wrapped texts take the list along.
    Control<TStringGrid>(FMain, "ParamGrid")
        ->setRowHeight(2, Control<TStringGrid>(FMain, "ParamGrid")->rowHeight(2) + 17);
    EXPECT_EQ(list->geometry().topLeft(), CellRect(6).topLeft());
    EXPECT_TRUE(Control<QLabel>(FMain, "Label_ParamHelp")
                    ->text()
                    .startsWith("Homing mode:\nIt defines way of homing of the drive:"));
    EXPECT_EQ(FMain->EditedParamRow, 6);

    list->setCurrentIndex(3);
    emit list->activated(3);
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(Cell(6), "HOME3");
    EXPECT_NE(EnvCore()->Records().AxisParams[1][5].Value, "HOME3"); // the descriptor takes it at the next store
    ClickCell(8);
    EXPECT_EQ(EnvCore()->Records().AxisParams[1][5].Value, "HOME3");
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(list->count(), 21);
    EXPECT_EQ(list->currentText(), "IN1");
    // A numeric row hides the list.
    ClickCell(2);
    EXPECT_FALSE(list->isVisible());
    // Option cells are chosen, never typed into.
    ClickCell(6);
    QTest::mouseDClick(Control<TStringGrid>(FMain, "ParamGrid")->viewport(), Qt::LeftButton, {}, CellRect(6).center());
    QTest::keyClicks(Control<TStringGrid>(FMain, "ParamGrid"), "12");
    EXPECT_EQ(CellEditor(), nullptr);
    EXPECT_EQ(Cell(6), "HOME3");
}

TEST_P(ConfigPage, CopyToAnotherChannel)
{
    ChooseNode(2);
    Type(12, QStringLiteral("42"));                                   // stored by the copy itself
    Control<QComboBox>(FMain, "ComboBox_CopyTo")->setCurrentIndex(1); // M2: the channel itself
    QTest::mouseClick(Control<QPushButton>(FMain, "Btn_CopyParam"), Qt::LeftButton);
    EXPECT_EQ(EnvCore()->Records().AxisParams[1][11].Value, "42");
    for (int d : {0, 2, 3})
        EXPECT_EQ(EnvCore()->Records().AxisParams[d][11].Value, "0");
    Control<QComboBox>(FMain, "ComboBox_CopyTo")->setCurrentIndex(3);
    QTest::mouseClick(Control<QPushButton>(FMain, "Btn_CopyParam"), Qt::LeftButton);
    for (int i = 0; i < kAxisParamCount; ++i)
        EXPECT_EQ(EnvCore()->Records().AxisParams[3][i].Value, EnvCore()->Records().AxisParams[1][i].Value) << i;
    EXPECT_EQ(EnvCore()->Records().AxisParams[3][11].Value, "42");
    EXPECT_EQ(Control<QLineEdit>(FMain, "Edit_ParamGroupName")->text(), "Driver M2");
    EXPECT_TRUE(boxes.empty());
}

TEST_P(ConfigPage, ReadChainShowsTheValuesRead)
{
    ChooseNode(1);
    Type(2, QStringLiteral("77")); // typed, then overwritten by the read
    Reply("32 00 03 00002040");    // drive 0: mm, gear 2.5
    Reply("32 01 01");
    Reply("32 02");
    Reply("32 03");
    Reply("33");
    Reply("34 00000000 00002041");
    ASSERT_EQ(Cell(2), "77");
    Reply("35 00960000 05 00C20100 07");
    EXPECT_EQ(Cell(1), "mm");
    EXPECT_EQ(Cell(2), L("2.500"));
    EXPECT_EQ(EnvCore()->Records().AxisParams[0][1].Value, L("2.500"));
    EXPECT_EQ(FMain->EditedParamRow, 0);
    ClickCell(3);
    EXPECT_EQ(EnvCore()->Records().AxisParams[0][1].Value, L("2.500"));
    EXPECT_EQ(SentWith(0x36).size(), 1u);
    // Bytes outside their lists select the first items.
    Control<TRadioGroup>(FMain, "Rb_RunProgramMode")->SetItemIndex(1);
    Reply("36 07 FF 03");
    EXPECT_EQ(Control<TRadioGroup>(FMain, "Rb_RunProgramMode")->ItemIndex(), 0);
    EXPECT_EQ(Control<QComboBox>(FMain, "ComboBox_RunProgBank")->currentIndex(), 0);
    EXPECT_EQ(Control<QComboBox>(FMain, "ComboBox_RunPosBank")->currentIndex(), 3);
    // A late reply of the read that has ended changes nothing; the next read shows its own.
    Reply("36 02 05 07");
    EXPECT_EQ(Control<TRadioGroup>(FMain, "Rb_RunProgramMode")->ItemIndex(), 0);
    EXPECT_EQ(boxes.size(), 1u);
    const char* const chain[] = {"32 00 03 00002040", "32 01 01", "32 02", "32 03", "33", "34 00000000 00002041"};
    QTest::mouseClick(Control<QPushButton>(FMain, "Btn_ReadParamFromDevice"), Qt::LeftButton);
    for (const char* reply : chain)
        Reply(reply);
    Reply("35 00960000 05 00C20100 07");
    Reply("36 02 05 07");
    EXPECT_EQ(Control<TRadioGroup>(FMain, "Rb_RunProgramMode")->ItemIndex(), 2);
    EXPECT_EQ(Control<QComboBox>(FMain, "ComboBox_RunProgBank")->currentIndex(), 5);
    EXPECT_EQ(Control<QComboBox>(FMain, "ComboBox_RunPosBank")->currentIndex(), 7);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "Settings read from device.");

    // No node chosen: the read shows the first.
    Control<QTreeWidget>(FMain, "TreeParams")->setCurrentItem(nullptr);
    QTest::mouseClick(Control<QPushButton>(FMain, "Btn_ReadParamFromDevice"), Qt::LeftButton);
    for (const char* reply : chain)
        Reply(reply);
    Reply("35 00960000 05 00C20100 07");
    EXPECT_EQ(Control<QTreeWidget>(FMain, "TreeParams")->currentItem(),
              Control<QTreeWidget>(FMain, "TreeParams")->topLevelItem(0));
    EXPECT_EQ(Control<QLineEdit>(FMain, "Edit_ParamGroupName")->text(), "Drives configuration");
}

TEST_P(ConfigPage, WriteTakesTheCellBeingTyped)
{
    ChooseNode(28);
    Type(1, L("-2.25"));
    EXPECT_EQ(Cell(1), L("-2.25"));
    UserClick(Control<QPushButton>(FMain, "Btn_SaveParamToDevice"));
    ASSERT_EQ(SentWith(0xB2).size(), 1u);
    EXPECT_EQ(EnvCore()->Records().AnalogParams[1][0].Value, L("-2.25"));
    EXPECT_EQ(EnvCore()->Records().AnalogSettings[1].LoVal, -2.25f);

    // A rate that is not in the list is refused, like any value that does not fit.
    sent.clear();
    DeviceOf(EnvCore()).CommSettings[1].Baud = 1200;
    SettingsToParams(DeviceOf(EnvCore()));
    EXPECT_THROW(UserTrigger(Control<QAction>(FMain, "SaveSettings")), EParamRangeError);
    EXPECT_TRUE(SentWith(0xB2).empty());
}

TEST_P(ConfigPage, FactoryRestoreAsksFirst)
{
    SetMessageBoxHook([this](const MessageBoxRequest& r) {
        boxes.push_back(r);
        return IDCANCEL;
    });
    QTest::mouseClick(Control<QPushButton>(FMain, "Btn_RestoreFactory"), Qt::LeftButton);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Restore factory settings?");
    EXPECT_EQ(boxes[0].caption, "Factory settings");
    EXPECT_EQ(boxes[0].buttons(), unsigned(MB_OKCANCEL));
    EXPECT_TRUE(SentWith(0xE4).empty());
    SetMessageBoxHook([this](const MessageBoxRequest& r) {
        boxes.push_back(r);
        return IDOK;
    });
    QTest::mouseClick(Control<QPushButton>(FMain, "Btn_RestoreFactory"), Qt::LeftButton);
    ASSERT_EQ(SentWith(0xE4).size(), 1u);
    EXPECT_EQ(SentWith(0xE4)[0].payload, QByteArray("\xE4", 1));
}

TEST_P(ConfigPage, ProgramStartWriteNeverSendsAMissingItem)
{
    Control<QTabWidget>(FMain, "PageControl1")->setCurrentWidget(Control<QWidget>(FMain, "Page_Program"));
    Control<TRadioGroup>(FMain, "Rb_RunProgramMode")->SetItemIndex(1);
    Control<QComboBox>(FMain, "ComboBox_RunProgBank")->setCurrentIndex(2);
    Control<QComboBox>(FMain, "ComboBox_RunPosBank")->setCurrentIndex(7);
    QTest::mouseClick(Control<QPushButton>(FMain, "Btn_SaveProgSettings"), Qt::LeftButton);
    auto b6 = SentWith(0xB6);
    ASSERT_EQ(b6.size(), 1u);
    EXPECT_EQ(b6[0].payload.left(4), QByteArray("\xB6\x01\x02\x07", 4));
    EXPECT_TRUE(b6[0].wait);

    Control<TRadioGroup>(FMain, "Rb_RunProgramMode")->SetItemIndex(-1);
    Control<QComboBox>(FMain, "ComboBox_RunProgBank")->setCurrentIndex(-1);
    Control<QComboBox>(FMain, "ComboBox_RunPosBank")->setCurrentIndex(-1);
    UserClick(Control<QPushButton>(FMain, "Btn_SaveProgSettings"));
    b6 = SentWith(0xB6);
    ASSERT_EQ(b6.size(), 2u);
    EXPECT_EQ(b6[1].payload.left(4), QByteArray("\xB6\x00\x00\x00", 4));
    FMain->SetProgStartSettings({0, 0, 0});
}

TEST_P(ConfigPage, ConfigurationFileThroughTheMenu)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("machine.cfg");
    ChooseNode(1);
    Type(12, QStringLiteral("9"));
    ClickCell(11);
    Type(2, L("3.5")); // typed, not stored: not in the file
    FMain->SetProgStartSettings({1, 4, 6});
    FMain->ConfigFileDialogHook = [&](bool save) { return save ? path : QString(); };
    Control<QAction>(FMain, "SaveSettingsToFile")->trigger();
    const TIniFile ini(path);
    EXPECT_EQ(ini.ReadString("Axis0", "Kp", ""), "9");
    EXPECT_EQ(ini.ReadString("Axis0", "Gear", ""), "0");
    EXPECT_EQ(ini.ReadString("KDX_PROGRAM", "ProgBankToRun", ""), "4");

    // Changed afterwards, then loaded back: the file's values, the typed text gone.
    Control<QAction>(FMain, "ReadSettingsFromFile")->trigger(); // cancelled: nothing happens
    EXPECT_EQ(Cell(2), L("3.5"));
    Type(12, QStringLiteral("5"));
    FMain->SetProgStartSettings({0, 0, 0});
    FMain->ConfigFileDialogHook = [&](bool) { return path; };
    Control<QAction>(FMain, "ReadSettingsFromFile")->trigger();
    EXPECT_EQ(Cell(12), "9");
    EXPECT_EQ(Cell(2), L("0.000"));
    EXPECT_EQ(FMain->EditedParamRow, 0);
    EXPECT_EQ(EnvCore()->Records().AxisParams[0][11].Value, "9");
    EXPECT_EQ(FMain->ProgStartSettings().Mode, 1);
    EXPECT_EQ(FMain->ProgStartSettings().ProgBank, 4);
    EXPECT_EQ(FMain->ProgStartSettings().PosBank, 6);

    // A file that cannot be written is reported.
    EXPECT_FALSE(FMain->SaveSettingsFile(dir.filePath("no/dir/x.cfg")));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.startsWith("Cannot write the file "));
    FMain->SetProgStartSettings({0, 0, 0});
}

namespace {
// The configurator's fields as at start-up.
void ResetConfigurator()
{
    TFAxisConfig* c = FAxisConfig;
    c->RG_MotionType->Item(0)->click();
    c->RB_UnitImp->setChecked(true);
    c->RB_MotorStepper->click();
    c->ComboBox_StepDiv->setCurrentIndex(6);
    c->ComboBox_MotorResol->setCurrentIndex(2);
    c->Edit_ServoResol->setText("10000");
    c->Edit_RevCoef->setText("1");
    c->Edit_Gear->setText("1");
    c->Edit_EncoderResolution->setText("400");
    c->Edit_EncOffset->setText("0");
    c->Edit_Kp->setText("1");
    c->Cb_LimiitPosL->setChecked(false);
    c->Cb_LimiitPosR->setChecked(false);
    c->Cb_StopWhenBlocked->setChecked(false);
    for (QComboBox* b : {c->Cb_HomeMode, c->Cb_InputL, c->Cb_InputR, c->Edit_CotrolPosMode})
        b->setCurrentIndex(0);
    for (QWidget* w :
         std::initializer_list<QWidget*>{c->Edit_ServoResol, c->Edit_RevCoef, c->Edit_Gear, c->ComboBox_StepDiv})
        ResetWidgetColor(w);
}

QStringList Values(int drive)
{
    QStringList v;
    for (int i = 0; i < kAxisParamCount; ++i)
        v << EnvCore()->Records().AxisParams[drive][i].Value;
    return v;
}
} // namespace

TEST_P(ConfigPage, ConfiguratorCalculatesAndStores)
{
    TFAxisConfig* c = FAxisConfig;
    ResetConfigurator();
    c->show();
    EXPECT_EQ(c->Cb_HomeMode->count(), 5);
    EXPECT_EQ(c->Cb_InputR->count(), 21);
    EXPECT_EQ(c->Edit_CotrolPosMode->itemText(2), "ENCFOLLOW");
    // Digits, "-" and either separator can be typed into the five numeric edits.
    for (QLineEdit* e : {c->Edit_Gear, c->Edit_ServoResol, c->Edit_EncoderResolution, c->Edit_EncOffset, c->Edit_Kp}) {
        const QString before = e->text();
        e->clear();
        QTest::keyClicks(e, "1.5x,+-a 2");
        EXPECT_EQ(e->text(), "1.5,-2") << e->objectName().toStdString();
        e->setText(before);
    }

    // The tips: the homing mode's text, the calculator's help under the mouse.
    c->Cb_HomeMode->setCurrentIndex(2);
    emit c->Cb_HomeMode->activated(2);
    EXPECT_EQ(c->Label_HomeModeInfo->text(),
              "Mode HOME2: Homing to the positive limit switch, and slow continue moving to leave the signal");
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(c->GroupBox5, &move);
    EXPECT_TRUE(c->Label_HomeModeInfo->text().startsWith("Kalkulator skalowania ruchu ułatwia"));
    EXPECT_TRUE(c->Label_HomeModeInfo->text().contains("drogi.\n\nPrzykład:"));
    EXPECT_TRUE(c->Label_HomeModeInfo->text().endsWith("w oknie obok. "));
    c->Cb_HomeMode->setCurrentIndex(0);

    // Stepper 1/64, 200 steps, 5 units per revolution.
    c->ComboBox_StepDiv->setCurrentIndex(10);
    c->Edit_RevCoef->setText("5");
    UserClick(c->Btn_CalcGear);
    EXPECT_EQ(c->PulsesPerRevolution, 12800);
    EXPECT_EQ(c->Edit_Gear->text(), "2560");

    // Rotary motion, first unit button: "obr."; the hidden "m" button stays checked as it was.
    UserClick(c->RG_MotionType->Item(1));
    EXPECT_TRUE(c->RB_UnitM->isHidden());
    EXPECT_EQ(c->RB_UnitMM_Obr->text(), "rev.");
    c->RB_UnitMM_Obr->click();
    EXPECT_EQ(c->Label_unit->text(), "obr.");
    c->RB_UnitCM_St->click();
    EXPECT_EQ(c->Label_unit->text(), "st.");

    // Servo with 0.0005 units per revolution: clamped to 0.001, GEAR 10000000.
    c->RB_MotorServo->click();
    EXPECT_TRUE(c->ComboBox_StepDiv->isHidden());
    EXPECT_FALSE(c->Edit_ServoResol->isHidden());
    EXPECT_EQ(c->Label_StepDiv_ServoResol->text(), "Pulses/rev.");
    c->Edit_RevCoef->setText(L("0.0005"));
    UserClick(c->Btn_CalcGear);
    EXPECT_EQ(c->Edit_RevCoef->text(), L("0.001"));
    EXPECT_EQ(WidgetColor(c->Edit_RevCoef), ColorFromBGR(clOrange));
    EXPECT_EQ(c->Edit_Gear->text(), "10000000");
    EXPECT_EQ(c->PulsesPerRevolution, 10000);

    // OK refuses that GEAR: above its range, the field red, the dialog open, nothing stored.
    ChooseNode(3);
    const QStringList before = Values(2);
    c->show();
    UserClick(c->Btn_OK);
    EXPECT_TRUE(c->isVisible());
    EXPECT_EQ(Values(2), before);
    EXPECT_EQ(WidgetColor(c->Edit_Gear), kRed);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "GEAR coefficient out of range 0.0001 - 9999999.");

    // An empty servo resolution: red, nothing computed or stored.
    c->Edit_RevCoef->setText("2");
    c->Edit_ServoResol->setText("");
    UserClick(c->Btn_OK);
    EXPECT_TRUE(c->isVisible());
    EXPECT_EQ(WidgetColor(c->Edit_ServoResol), kRed);
    EXPECT_EQ(Values(2), before);

    // OK runs the calculation from the fields as shown, then stores the twelve texts.
    c->Edit_ServoResol->setText("4000");
    c->Edit_Gear->setText("999"); // typed, but the calculation decides
    c->Edit_EncoderResolution->setText("1600");
    c->Edit_EncOffset->setText("-5");
    c->Edit_Kp->setText("12345678901234");
    c->Cb_HomeMode->setCurrentIndex(3);
    c->Cb_InputL->setCurrentIndex(9);
    c->Cb_InputR->setCurrentIndex(20);
    c->Edit_CotrolPosMode->setCurrentIndex(1);
    c->Cb_LimiitPosL->setChecked(true);
    c->Cb_LimiitPosR->setChecked(true);
    c->Cb_StopWhenBlocked->setChecked(true);
    UserClick(c->Btn_OK);
    EXPECT_FALSE(c->isVisible());
    EXPECT_EQ(Values(2), QStringList({"st", "2000", "4000", "1600", "-5", "HOME3", "KL+KR", "ENC1B", "OFF", "ENCODER",
                                      "ERRMODE 0", "12345678901"}));
    for (int d : {0, 1, 3})
        EXPECT_EQ(Values(d)[1], "0") << d;

    // A MOTRES above 65535 is refused at OK: stepper 1/256 with 400 steps.
    c->RB_MotorStepper->click();
    c->ComboBox_StepDiv->setCurrentIndex(12);
    c->ComboBox_MotorResol->setCurrentIndex(0);
    c->show();
    boxes.clear();
    UserClick(c->Btn_OK);
    EXPECT_TRUE(c->isVisible());
    EXPECT_EQ(WidgetColor(c->ComboBox_StepDiv), kRed);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Motor pulses per revolution (MOTRES) out of range 0 - 65535.");
    EXPECT_EQ(EnvCore()->Records().AxisParams[2][2].Value, "4000");
    UserClick(c->Btn_Anuluj);
    EXPECT_FALSE(c->isVisible());
    ResetConfigurator();
}

TEST_P(ConfigPage, ConfiguratorButtonRefreshesTheDrive)
{
    ResetConfigurator();
    ChooseNode(3);
    Type(12, QStringLiteral("8"));
    // Closed with OK: the grid shows the drive's new values.
    QTimer::singleShot(0, FAxisConfig, [] { UserClick(FAxisConfig->Btn_OK); });
    QTest::mouseClick(Control<QPushButton>(FMain, "Btn_AxisConfig"), Qt::LeftButton);
    EXPECT_FALSE(FAxisConfig->isVisible());
    EXPECT_EQ(Cell(2), "3200");
    EXPECT_EQ(Cell(3), "3200");
    EXPECT_EQ(Cell(12), "1");
    EXPECT_EQ(Values(2)[0], "imp");
    // Cancelled: the table as it was, the typed value kept.
    Type(12, QStringLiteral("8"));
    QTimer::singleShot(0, FAxisConfig, [] { UserClick(FAxisConfig->Btn_Anuluj); });
    QTest::mouseClick(Control<QPushButton>(FMain, "Btn_AxisConfig"), Qt::LeftButton);
    EXPECT_EQ(Cell(12), "8");
    EXPECT_EQ(EnvCore()->Records().AxisParams[2][11].Value, "8");
    EXPECT_EQ(Cell(2), "3200");
}

namespace {
// Chooses an item of a shown drop-down list with the mouse: a click opens its popup list, a
// click on the item chooses it.
void ChooseWithMouse(QComboBox* list, int index)
{
    ASSERT_TRUE(list->isVisible());
    QTest::mouseClick(list, Qt::LeftButton);
    QAbstractItemView* popup = list->view();
    ASSERT_TRUE(WaitUntil([popup] { return popup->isVisible(); }));
    const QRect item = popup->visualRect(popup->model()->index(index, 0));
    // The popup ignores a release that comes at once after the click that opened it, unless
    // the mouse has moved over the list since.
    QTest::mouseMove(popup->viewport(), item.center() + QPoint(0, -20));
    QTest::mouseMove(popup->viewport(), item.center());
    QTest::mouseClick(popup->viewport(), Qt::LeftButton, {}, item.center());
    ASSERT_TRUE(WaitUntil([popup] { return !popup->isVisible(); }));
}

// The key goes to whatever control of the main window has the keyboard.
void PressKey(Qt::Key key)
{
    QWidget* focus = FMain->focusWidget();
    ASSERT_TRUE(focus);
    QTest::keyClick(focus, key);
    QApplication::processEvents();
}
} // namespace

// The option list edits the row it was laid over, and only that row: keys pressed after a
// choice move the grid, never write an option into another parameter.
TEST_P(ConfigPage, OptionListEditsOnlyItsOwnRow)
{
    ChooseNode(1);
    const QStringList before = [] {
        QStringList v;
        for (int r = 1; r <= kAxisParamCount; ++r)
            v << Cell(r);
        return v;
    }();
    ClickCell(6); // HOME
    QComboBox* list = Control<QComboBox>(FMain, "ComboBox1");
    ChooseWithMouse(list, 3);
    EXPECT_EQ(Cell(6), "HOME3");
    // The keys move the grid's row, as after any choice in a grid.
    TStringGrid* grid = Control<TStringGrid>(FMain, "ParamGrid");
    for (int press = 0; press < 4; ++press) {
        SCOPED_TRACE(press);
        PressKey(Qt::Key_Down);
        EXPECT_EQ(grid->currentRow() + 1, 7 + press);
        EXPECT_EQ(Cell(6), "HOME3");
        for (int r = 7; r <= kAxisParamCount; ++r)
            EXPECT_EQ(Cell(r), before[r - 1]) << r;
    }
    PressKey(Qt::Key_Up);
    EXPECT_EQ(grid->currentRow() + 1, 9);
    EXPECT_EQ(Cell(6), "HOME3");
    // A click elsewhere stores the choice and nothing else.
    ClickCell(2);
    const sDeviceParam* drive = EnvCore()->Records().AxisParams[0];
    EXPECT_EQ(drive[5].Value, "HOME3");
    for (int i = 6; i < kAxisParamCount; ++i)
        EXPECT_EQ(drive[i].ShownValue(), before[i]) << i;

    // The list laid over another option row edits that row alone.
    ClickCell(8); // HOME_KL
    ChooseWithMouse(list, 4);
    EXPECT_EQ(Cell(8), "IN5");
    PressKey(Qt::Key_Down);
    PressKey(Qt::Key_Down);
    EXPECT_EQ(grid->currentRow() + 1, 10);
    EXPECT_EQ(Cell(8), "IN5");
    EXPECT_EQ(Cell(9), before[8]);
    EXPECT_EQ(Cell(10), before[9]);
}

// The title of the shown channel follows a language switch at once, as the grid's header does.
TEST_P(ConfigPage, TitleFollowsTheLanguage)
{
    auto* language = Control<QComboBox>(FMain, "siLangCombo1");
    EnglishAfter english{language};
    const struct {
        int node;
        const char* english;
        const char* polish;
    } kTitles[] = {
        {1, "Driver M1", "Napęd M1"},
        {0, "Drives configuration", "Konfiguracja napędów"},
        {7, "Input: IN2", "Wejście: IN2"},
        {28, "Input 0-10V: AIN2", "Wejście 0-10V: AIN 2"},
        {30, "Port: COM1 (RS232)", "Port: COM1 (RS232)"},
    };
    auto* title = Control<QLineEdit>(FMain, "Edit_ParamGroupName");
    for (const auto& t : kTitles) {
        SCOPED_TRACE(t.english);
        ChooseNode(t.node);
        ASSERT_EQ(title->text(), t.english);
        QTest::keyClick(language, Qt::Key_Up);
        EXPECT_EQ(title->text(), QString::fromUtf8(t.polish));
        QTest::keyClick(language, Qt::Key_Down);
        EXPECT_EQ(title->text(), t.english);
    }
}

// Tab, Shift+Tab and Escape in the grid and its cell editor do what they do in any control:
// the editor closes with the text typed, Tab moves on from the grid to the page's next control.
TEST_P(ConfigPage, GridTakesTabAndEscapeAsAnyControl)
{
    TStringGrid* grid = Control<TStringGrid>(FMain, "ParamGrid");
    auto inGrid = [grid] {
        QWidget* f = FMain->focusWidget();
        return f == grid || grid->isAncestorOf(f);
    };
    // The keys come from the user at the main window, the active one.
    FMain->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(FMain));
    ChooseNode(1);
    Type(2, QStringLiteral("12"));
    ASSERT_EQ(FMain->focusWidget(), CellEditor());
    PressKey(Qt::Key_Tab);
    EXPECT_EQ(CellEditor(), nullptr);
    EXPECT_EQ(Cell(2), "12");
    ASSERT_TRUE(FMain->focusWidget());
    EXPECT_TRUE(FMain->focusWidget()->isVisible()); // no closed editor keeps the keyboard
    ClickCell(4);
    EXPECT_EQ(EnvCore()->Records().AxisParams[0][1].Value, "12");
    ASSERT_EQ(FMain->focusWidget(), grid);
    PressKey(Qt::Key_Tab);
    EXPECT_FALSE(inGrid());
    PressKey(Qt::Key_Backtab);
    EXPECT_EQ(FMain->focusWidget(), grid);

    // Escape closes the editor; what was typed has reached the cell and is stored as typed.
    Type(3, QStringLiteral("7"));
    PressKey(Qt::Key_Escape);
    EXPECT_EQ(CellEditor(), nullptr);
    ASSERT_TRUE(FMain->focusWidget());
    EXPECT_TRUE(FMain->focusWidget()->isVisible());
    EXPECT_EQ(Cell(3), "7");
    ClickCell(5);
    EXPECT_EQ(EnvCore()->Records().AxisParams[0][2].Value, "7");
    // Still a number field.
    Type(5, QStringLiteral("1a+"));
    EXPECT_EQ(Cell(5), "1");
}
