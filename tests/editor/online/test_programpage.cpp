// The main window's program page: which compiled files it takes, and the program commands
// it sends.
#include "editor/online/tformupload.h"
#include "editor/windows/tfkdxprog.h"
#include "language/compiler.h"
#include "language/kdxfile.h"
#include "platform/radiogroup.h"
#include "controller/core/studiocore.h"
#include "studio/windows/tformcom.h"
#include "studio/windows/tfmain.h"
#include "tests/support/studio_env.h"
#include "tests/support/testutil.h"
#include "tests/support/studio_link.h"
#include "tests/support/controls.h"

#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// The initialiser does the registering, before main runs. gtest takes ownership of the
// environment, so nothing here deletes it.
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new StudioWindowsEnv);

// Builds the bytes of a compiled file. Every program record is filled with one byte value and
// every position record with the next one, so with fill 0x11 the positions hold 0x12 and the two
// images can't be mistaken for each other. The counts are set apart from the filling, which is how
// a file claiming 1001 records can be made without writing past the record array.
QByteArray KdxBytes(int programCount, int positionCount, uint8_t fill)
{
    TProgramImage program;
    TPositionImage positions;
    for (auto& r : program.Records)
        r.fill(fill);
    for (auto& r : positions.Records)
        r.fill(uint8_t(fill + 1));
    program.Count = uint16_t(programCount);
    positions.Count = uint16_t(positionCount);
    // Fixed numbers, not Checksum() results, and the same for each fill. The cases expected to
    // load do so with them.
    program.Crc = 0x1234;
    positions.Crc = 0x5678;
    return EncodeKdx(program, positions);
}

// The page with the program file's buttons in front, as the user brings it.
void ShowProgramPage()
{
    Control<QTabWidget>(FMain, "PageControl1")->setCurrentWidget(Control<QWidget>(FMain, "Page_Program"));
}

// WriteOnly truncates, so writing the same name again replaces the old content. The QFile closes
// when it goes out of scope, which flushes the bytes before the caller opens the path. A failed
// open is reported, but the path is still returned.
QString WriteFile(const QTemporaryDir& dir, const char* name, const QByteArray& bytes)
{
    const QString path = dir.filePath(QLatin1String(name));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
}

} // namespace

// Each case loads a good file, notes the images an upload would take, then loads the file under
// test and compares the images again. Acceptance is judged three ways: by the upload button, by
// the one message box and by the image bytes.
TEST(ProgramPage, CompiledFileChecks)
{
    ShowProgramPage();
    QTemporaryDir dir;
    struct Case {
        const char* name;
        QByteArray bytes;
        bool accepted;
        QString boxText;
        unsigned icon;
    };
    // The text is compared exactly, including the two spaces in the middle.
    const QString refused = "The program is empty  or exceeds max size.";
    // The wrong-length cases are cut from or added to this accepted file, so their length is the
    // only thing that can get them refused.
    const QByteArray whole = KdxBytes(25, 3, 0x11);
    // The limits are tested on both sides: 1000 records and 227 positions still load, 1001 and 228
    // do not. A program without records is refused even though it has 3 positions.
    const Case cases[] = {
        {"25 records, 3 positions", whole, true, "Program loaded (lines no:25 Positions no:3)", MB_ICONINFORMATION},
        {"1000 records, 227 positions", KdxBytes(1000, 227, 0x22), true,
         "Program loaded (lines no:1000 Positions no:227)", MB_ICONINFORMATION},
        {"no records", KdxBytes(0, 3, 0x33), false, refused, MB_ICONWARNING},
        {"1001 records", KdxBytes(1001, 3, 0x44), false, refused, MB_ICONWARNING},
        {"228 positions", KdxBytes(10, 228, 0x55), false, refused, MB_ICONWARNING},
        {"one byte short", whole.left(whole.size() - 1), false, refused, MB_ICONWARNING},
        {"half a file", whole.left(9000), false, refused, MB_ICONWARNING},
        {"one byte long", whole + QByteArray(1, 'x'), false, refused, MB_ICONWARNING},
        {"empty", QByteArray(), false, refused, MB_ICONWARNING},
    };
    // What the page's "Send to device" hands to the upload.
    auto uploaded = [] {
        // The handler is called directly instead of through the button, so it also runs after a
        // refused file has left the button disabled. It puts the page's program into the core's
        // images, and encoding those gives bytes that compare directly with a file.
        FMain->Bt_UploadProgramClick();
        FormUpload->close();
        return EncodeKdx(EnvCore()->Images().Program, EnvCore()->Images().Positions);
    };
    for (const Case& c : cases) {
        // A good file first, so that a refused one can be seen to change nothing.
        MessageBoxRecorder boxes;
        // Seven records filled with 0x77 match none of the cases, so a partly applied file would
        // show up in the comparison.
        FMain->OpenKdxToProg(WriteFile(dir, "good.kdx", KdxBytes(7, 1, 0x77)));
        ASSERT_TRUE(Control<QPushButton>(FMain, "Bt_UploadProgram")->isEnabled());
        const QByteArray before = uploaded();
        // Drops the boxes of the good file, so that the count of one below belongs to the case
        // alone.
        boxes.boxes.clear();

        FMain->OpenKdxToProg(WriteFile(dir, "case.kdx", c.bytes));
        // The good file left the button enabled, so a refusal has to switch it off again and not
        // merely leave it as it was.
        EXPECT_EQ(Control<QPushButton>(FMain, "Bt_UploadProgram")->isEnabled(), c.accepted) << c.name;
        ASSERT_EQ(boxes.boxes.size(), 1) << c.name;
        EXPECT_EQ(boxes.boxes[0].text, c.boxText) << c.name;
        EXPECT_EQ(boxes.boxes[0].caption, "Program file") << c.name;
        EXPECT_EQ(boxes.boxes[0].icon(), c.icon) << c.name;
        const QByteArray after = uploaded();
        if (c.accepted)
            EXPECT_EQ(after, c.bytes) << c.name;
        else
            EXPECT_EQ(after, before) << c.name; // a refused file changes no image byte
    }

    // A file that cannot be opened.
    MessageBoxRecorder boxes;
    // A file that can't be opened gives a single box with its own text and caption, not the
    // refusal text of the cases above.
    FMain->OpenKdxToProg(dir.filePath("missing.kdx"));
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_EQ(boxes.boxes[0].text, "Can't open the file");
    EXPECT_EQ(boxes.boxes[0].caption, "Plik programu");

    // The dialog's cancel changes nothing.
    FMain->OpenDialogKdx = [] { return QString(); };
    // The replaced dialog returns an empty name, which the page takes as a cancel.
    UserClick(Control<QPushButton>(FMain, "Btn_OpenKdxToProg"));
    // Still the one box from the missing file; the cancel adds none.
    EXPECT_EQ(boxes.boxes.size(), 1);
    // FMain is shared by the tests, so the replacement must not stay behind for the next one.
    FMain->OpenDialogKdx = nullptr;
}

// Two programs exist at once here: 25 records loaded on the page and 2 lines compiled in the
// editor. The upload has to take the page's and leave the editor's result as it was.
TEST(ProgramPage, UploadTakesTheLoadedFileAsCompiled)
{
    ShowProgramPage();
    QTemporaryDir dir;
    MessageBoxRecorder boxes;
    const QByteArray file = KdxBytes(25, 3, 0x19);
    FMain->OpenKdxToProg(WriteFile(dir, "p.kdx", file));
    // A compile in the editor comes meanwhile; its program stays the editor's.
    FKdxProg->show();
    // Two source lines compile to two records, a count that can't be confused with the file's 25.
    FKdxProg->View().SetLines({"SET X = 1", "END"});
    UserClick(Control<QPushButton>(FKdxProg, "Btn_Compile"));
    FKdxProg->hide();
    ASSERT_EQ(FKdxProg->Compiled().ProgramCompiled, 1);
    ASSERT_TRUE(Control<QPushButton>(FMain, "Bt_UploadProgram")->isEnabled());
    UserClick(Control<QPushButton>(FMain, "Bt_UploadProgram"));
    EXPECT_TRUE(FormUpload->isVisible());
    EXPECT_EQ(EnvCore()->Images().Compiled, 1);
    EXPECT_EQ(EnvCore()->Images().Stats.InstructionCount, 25);
    EXPECT_EQ(EnvCore()->Images().Stats.PositionCount, 3);
    // Encoding the core's images must give back the file byte for byte, counts and checksums
    // included.
    EXPECT_EQ(EncodeKdx(EnvCore()->Images().Program, EnvCore()->Images().Positions), file);
    EXPECT_EQ(FKdxProg->Compiled().ProgramImage.Count, 2);
    EXPECT_EQ(FKdxProg->Compiled().ProgramCompiled, 1);
    FormUpload->close();
}

// Checks the exact payload of each program command. Start is 0xBE, the program bank, the position
// bank and two zero bytes; pause and stop are one byte each.
TEST(ProgramPage, StartPauseStopPayloads)
{
    MessageBoxRecorder boxes;
    Control<QComboBox>(FMain, "ComboBox_RunProgBank")->setCurrentIndex(2);
    Control<QComboBox>(FMain, "ComboBox_RunPosBank")->setCurrentIndex(1);
    auto sent = SentWhile([] { Control<QPushButton>(FMain, "Btn_Prog_Start")->click(); });
    ASSERT_EQ(sent.size(), 1u);
    // The chooser indexes go out unchanged: 2 and 1 become the bytes 02 01.
    EXPECT_EQ(sent[0], QByteArray::fromHex("be02010000"));

    Control<QComboBox>(FMain, "ComboBox_RunProgBank")->setCurrentIndex(5);
    Control<QComboBox>(FMain, "ComboBox_RunPosBank")->setCurrentIndex(7);
    sent = SentWhile([] { Control<QPushButton>(FMain, "Btn_Prog_Start")->click(); });
    EXPECT_EQ(sent.at(0), QByteArray::fromHex("be05070000"));

    // A chooser without a choice sends the first bank, never 0xFF.
    Control<QComboBox>(FMain, "ComboBox_RunProgBank")->setCurrentIndex(-1);
    Control<QComboBox>(FMain, "ComboBox_RunPosBank")->setCurrentIndex(-1);
    sent = SentWhile([] { Control<QPushButton>(FMain, "Btn_Prog_Start")->click(); });
    EXPECT_EQ(sent.at(0), QByteArray::fromHex("be00000000"));
    // Puts the choosers back on the shared window, so later tests don't start without a choice.
    Control<QComboBox>(FMain, "ComboBox_RunProgBank")->setCurrentIndex(0);
    Control<QComboBox>(FMain, "ComboBox_RunPosBank")->setCurrentIndex(0);

    sent = SentWhile([] { Control<QPushButton>(FMain, "Btn_Prog_Pause")->click(); });
    EXPECT_EQ(sent.at(0), QByteArray::fromHex("c0"));
    sent = SentWhile([] { Control<QPushButton>(FMain, "Btn_Prog_Stop")->click(); });
    EXPECT_EQ(sent.at(0), QByteArray::fromHex("bf"));
    EXPECT_TRUE(boxes.boxes.isEmpty());

    // Start mode "by input IN8": the box, nothing sent.
    Control<TRadioGroup>(FMain, "Rb_RunProgramMode")->SetItemIndex(2);
    // In this mode the start button sends no frame at all, so the list is checked for being empty
    // before the box is looked at.
    sent = SentWhile([] { Control<QPushButton>(FMain, "Btn_Prog_Start")->click(); });
    EXPECT_TRUE(sent.empty());
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_TRUE(boxes.boxes[0].text.startsWith("The program runs only with the input IN8."));
    EXPECT_EQ(boxes.boxes[0].caption, "Starting the program.");
    EXPECT_EQ(boxes.boxes[0].icon(), unsigned(MB_ICONINFORMATION));
    // Back to the first start mode; left at 2, later starts on this window would send nothing.
    Control<TRadioGroup>(FMain, "Rb_RunProgramMode")->SetItemIndex(0);
}
