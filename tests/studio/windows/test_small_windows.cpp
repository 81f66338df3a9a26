// The X/Y view, the settings window, the About box and the connectors window.
#include "tests/support/studiocore_access.h"
#include "common/byteorder.h"
#include "platform/inifile.h"
#include "platform/shellopen.h"
#include "controller/device/devstatus.h"
#include "studio/windows/connectors.h"
#include "studio/windows/tfdevsignals.h"
#include "studio/windows/tfinfo.h"
#include "studio/windows/tfpreview.h"
#include "studio/windows/tfsettings.h"
#include "studio/windows/tfvisualisation.h"
#include "tests/studio/windows/studio_fixture.h"
#include "tests/support/controls.h"
#include "tests/support/testutil.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QTextEdit>

namespace {
void SetPositions(float m1, float m2)
{
    uint8_t block[sAxisStatus::kSize] = {};
    WriteF32LE(m1, block + 5);
    WriteF32LE(m2, block + 9 + 5);
    DeviceOf(EnvCore()).AxisStatus.Assign(block);
}

QImage Rgb(const QPixmap& p) { return p.toImage().convertToFormat(QImage::Format_RGB32); }

QString ConfigPath() { return QDir(StudioWindowsEnv::Folder()).filePath(QStringLiteral("config.ini")); }

void WriteDecimalPoint(const QString& value)
{
    TIniFile ini(ConfigPath());
    ini.WriteString(QStringLiteral("Settings"), QStringLiteral("DecimalPoint"), value);
    ASSERT_TRUE(ini.UpdateFile());
}

int StoredDecimalPoint()
{
    return TIniFile(ConfigPath()).ReadInteger(QStringLiteral("Settings"), QStringLiteral("DecimalPoint"), -99);
}

class XYView : public ::testing::Test {
protected:
    void SetUp() override
    {
        v = FVisualisation;
        v->EditScale->setText(QStringLiteral("1"));
        v->EditOffsetX->setText(QStringLiteral("250"));
        v->EditOffsetY->setText(QStringLiteral("250"));
        v->CB_ShowCoord->setChecked(false);
        v->TimerDraw.stop(); // ticks are stepped by hand here
        // Pen and last point at the centre: the first tick may join the previous test's
        // last point to it or hold it back as a jump, the second moves the pen there. The
        // picture is cleared after them, so no line of theirs stays.
        SetPositions(0, 0);
        v->TimerDrawTimer();
        v->TimerDrawTimer();
        v->Btn_Clear->click(); // the view is hidden here
    }
    void TearDown() override
    {
        v->hide();
        SetPositions(0, 0);
        v->TimerDraw.start();
    }
    QColor Pixel(int x, int y) const { return v->Img->Picture().pixelColor(x, y); }
    int RedPixels() const
    {
        int n = 0;
        for (int y = 0; y < 500; ++y)
            for (int x = 0; x < 500; ++x)
                n += Pixel(x, y) == QColor(Qt::red);
        return n;
    }
    TFVisualisation* v = nullptr;
};
} // namespace

TEST_F(XYView, ClearDrawsFrameAndDottedGrid)
{
    EXPECT_EQ(v->Img->Picture().size(), QSize(500, 500));
    EXPECT_EQ(Pixel(0, 0), QColor(128, 128, 128));
    EXPECT_EQ(Pixel(499, 250), QColor(128, 128, 128));
    EXPECT_EQ(Pixel(25, 25), QColor(Qt::white));
    // Grid lines at every 50 pixels, dotted: part of each line is grey, part white.
    for (int n = 1; n < 10; ++n) {
        int grey = 0;
        for (int y = 1; y < 499; ++y)
            grey += Pixel(50 * n, y) == QColor(128, 128, 128);
        EXPECT_GT(grey, 100) << n;
        EXPECT_LT(grey, 400) << n;
    }
    EXPECT_EQ(Pixel(75, 75), QColor(Qt::white));
}

TEST_F(XYView, TraceStatusCursorAndMarker)
{
    EXPECT_EQ(v->TimerDraw.interval(), 20);
    SetPositions(100, 50);
    v->TimerDrawTimer();
    // From the centre to (350, 200): more than 100 in x is held back at first ...
    EXPECT_EQ(v->StatusText(1), "Pozycja aktualna X:350 Y:200");
    EXPECT_EQ(RedPixels(), 0);
    // ... and joined at the next tick.
    SetPositions(101, 50);
    v->TimerDrawTimer();
    EXPECT_EQ(v->StatusText(1), "Pozycja aktualna X:351 Y:200");
    EXPECT_EQ(Pixel(250, 250), QColor(Qt::red));
    EXPECT_EQ(Pixel(351, 200), QColor(Qt::red));
    EXPECT_GT(RedPixels(), 100);

    v->ImgMouseMove(300, 100);
    EXPECT_EQ(v->StatusText(0), "Kursor X:50 Y:150");
    v->EditOffsetX->setText(QStringLiteral("abc"));
    v->ImgMouseMove(10, 10);
    EXPECT_EQ(v->StatusText(0), "Kursor X:50 Y:150"); // not updated
    v->EditOffsetX->setText(QStringLiteral("250"));
    EXPECT_EQ(v->StatusText(2), "");

    // The marker: a red dot, with the coordinates in blue when asked.
    v->show();
    UserClick(v->Btn_Clear);
    v->CB_ShowCoord->setChecked(true);
    UserClick(v->BitBtn2);
    EXPECT_EQ(Pixel(351, 200), QColor(Qt::red));
    EXPECT_EQ(Pixel(355, 200), QColor(Qt::red));
    EXPECT_EQ(Pixel(351, 196), QColor(Qt::red));
    int blue = 0;
    for (int y = 203; y < 220; ++y)
        for (int x = 353; x < 430; ++x)
            blue += Pixel(x, y).blue() > 150 && Pixel(x, y).red() < 120;
    EXPECT_GT(blue, 10);
    v->CB_ShowCoord->setChecked(false);
    UserClick(v->Btn_Clear);
    UserClick(v->BitBtn2);
    for (int y = 208; y < 220; ++y)
        for (int x = 360; x < 430; ++x)
            ASSERT_NE(Pixel(x, y), QColor(Qt::blue));
}

TEST_F(XYView, HugeAndInvalidPositionsStayDrawable)
{
    const float inf = std::numeric_limits<float>::infinity();
    SetPositions(3e38f, -3e38f);
    v->TimerDrawTimer();
    EXPECT_EQ(v->StatusText(1), "Pozycja aktualna X:1000000 Y:1000000");
    SetPositions(std::nanf(""), inf);
    v->TimerDrawTimer();
    EXPECT_EQ(v->StatusText(1), "Pozycja aktualna X:250 Y:250");
    v->EditScale->setText(QStringLiteral("1e30"));
    SetPositions(1e30f, 1e30f);
    v->TimerDrawTimer();
    v->TimerDrawTimer(); // the far point joined to itself: nothing to draw, nothing to break
    EXPECT_EQ(v->StatusText(1), "Pozycja aktualna X:1000000 Y:-1000000");
    v->EditScale->setText(QStringLiteral("0,5"));
    SetPositions(10, 10);
    v->TimerDrawTimer();
    EXPECT_EQ(v->StatusText(1), "Pozycja aktualna X:255 Y:245");
}

TEST_F(XYView, TraceGrowsWhileHidden)
{
    v->hide();
    v->TimerDraw.start();
    SetPositions(20, 0);
    EXPECT_TRUE(WaitUntil([this] { return v->StatusText(1) == "Pozycja aktualna X:270 Y:250"; }));
    EXPECT_TRUE(WaitUntil([this] { return Pixel(270, 250) == QColor(Qt::red); }));
    EXPECT_FALSE(v->isVisible());
}

// The 1 MB picture is made when first drawn into or shown, not when the window is made. A
// picture cleared before it was made is the same as one cleared after.
TEST_F(XYView, PictureMadeWhenFirstNeededAndClearedAlike)
{
    TFVisualisation made;
    made.AttachCore(EnvCore());
    made.Create(QStringLiteral("made")); // clears the picture and starts the timer
    made.TimerDraw.stop();
    EXPECT_FALSE(made.Img->PictureMade());
    const QSize size = made.sizeHint();

    TFVisualisation drawn;
    drawn.AttachCore(EnvCore());
    drawn.Create(QStringLiteral("drawn"));
    drawn.TimerDraw.stop();
    drawn.CB_ShowCoord->setChecked(true);
    QTest::mouseClick(drawn.BitBtn2, Qt::LeftButton);
    ASSERT_TRUE(drawn.Img->PictureMade());
    EXPECT_EQ(drawn.Img->Picture().pixelColor(250, 250), QColor(Qt::red));
    QTest::mouseClick(drawn.Btn_Clear, Qt::LeftButton);

    made.show();
    EXPECT_EQ(made.sizeHint(), size);
    EXPECT_EQ(made.size(), QSize(675, 535));
    const QImage shown = made.Img->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(made.Img->PictureMade());
    EXPECT_TRUE(shown == drawn.Img->Picture());
    EXPECT_EQ(shown.pixelColor(0, 0), QColor(128, 128, 128));
    EXPECT_EQ(shown.pixelColor(250, 250), QColor(Qt::white));
    made.close();
}

// The trace drawn while the view was hidden is there when it is opened, also when the
// trace was the first thing drawn into the picture.
TEST_F(XYView, TraceDrawnWhileHiddenIsShownWhenOpened)
{
    TFVisualisation made;
    made.AttachCore(EnvCore());
    made.Create(QStringLiteral("made"));
    made.TimerDraw.stop();
    made.TimerDrawTimer();
    made.TimerDrawTimer(); // the pen at the centre, nothing drawn
    EXPECT_FALSE(made.Img->PictureMade());
    SetPositions(20, 0);
    made.TimerDrawTimer();
    EXPECT_TRUE(made.Img->PictureMade());
    made.show();
    const QImage first = made.Img->grab().toImage();
    EXPECT_EQ(first.pixelColor(0, 0), QColor(128, 128, 128));
    EXPECT_EQ(first.pixelColor(260, 250), QColor(Qt::red));
    EXPECT_EQ(first.pixelColor(270, 250), QColor(Qt::red));
    EXPECT_EQ(first.pixelColor(260, 260), QColor(Qt::white));
    made.close();

    v->hide();
    SetPositions(20, 0);
    v->TimerDrawTimer();
    v->TimerDrawTimer();
    Control<QAction>(FMain, "Podgl1")->trigger();
    ASSERT_TRUE(v->isVisible());
    const QImage shown = v->Img->grab().toImage();
    EXPECT_EQ(shown.pixelColor(250, 250), QColor(Qt::red));
    EXPECT_EQ(shown.pixelColor(270, 250), QColor(Qt::red));
    v->hide();
}

// What is typed into the three edits counts from the next tick on, for the trace's point and
// for the cursor read-out; a text that does not convert stops the cursor read-out at once.
TEST_F(XYView, TypedSettingsCountFromTheNextTick)
{
    auto type = [](QLineEdit* edit, const char* text) {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    };
    SetPositions(10, 20);
    v->TimerDrawTimer();
    EXPECT_EQ(v->StatusText(1), "Pozycja aktualna X:260 Y:230");
    v->TimerDrawTimer();
    EXPECT_EQ(v->StatusText(1), "Pozycja aktualna X:260 Y:230");

    type(v->EditScale, "2");
    type(v->EditOffsetX, "100");
    type(v->EditOffsetY, "50");
    // The positions did not change: only the settings move the point.
    v->TimerDrawTimer();
    EXPECT_EQ(v->StatusText(1), "Pozycja aktualna X:120 Y:410");
    v->ImgMouseMove(300, 100);
    EXPECT_EQ(v->StatusText(0), "Kursor X:200 Y:350");

    type(v->EditScale, "0,5");
    v->TimerDrawTimer();
    EXPECT_EQ(v->StatusText(1), "Pozycja aktualna X:105 Y:440");
    type(v->EditOffsetY, "-");
    v->ImgMouseMove(10, 10);
    EXPECT_EQ(v->StatusText(0), "Kursor X:200 Y:350"); // not updated
}

TEST_F(XYView, EditsFilterTheirKeys)
{
    v->EditScale->clear();
    v->EditOffsetX->clear();
    QTest::keyClicks(v->EditScale, "0.5a,");
    QTest::keyClicks(v->EditOffsetX, "-1.5x");
    EXPECT_EQ(v->EditScale->text(), "0.5,");
    EXPECT_EQ(v->EditOffsetX->text(), "-15");
}

TEST(SettingsWindow, DecimalPointRoundTrip)
{
    const int saved = FMain->DecimalPoint();
    QFile::remove(ConfigPath());
    FSettings->show();
    EXPECT_EQ(FSettings->CB_DecimalPoint->currentIndex(), 2); // no file: 2
    FSettings->CB_DecimalPoint->setCurrentIndex(4);
    UserClick(FSettings->BtnOK);
    EXPECT_FALSE(FSettings->isVisible());
    EXPECT_EQ(FMain->DecimalPoint(), 4);
    EXPECT_EQ(StoredDecimalPoint(), 4);

    // Cancel changes nothing; the next opening shows the stored value.
    FSettings->show();
    FSettings->CB_DecimalPoint->setCurrentIndex(1);
    UserClick(FSettings->BtnCancel);
    EXPECT_EQ(FMain->DecimalPoint(), 4);
    EXPECT_EQ(StoredDecimalPoint(), 4);
    FSettings->show();
    EXPECT_EQ(FSettings->CB_DecimalPoint->currentIndex(), 4);
    UserClick(FSettings->BtnCancel);

    // A stored value outside the list shows the nearest one; OK never stores -1.
    for (const auto& [stored, shown] : std::vector<std::pair<const char*, int>>{{"9", 4}, {"-3", 0}, {"x", 2}}) {
        WriteDecimalPoint(QLatin1String(stored));
        FSettings->show();
        EXPECT_EQ(FSettings->CB_DecimalPoint->currentIndex(), shown) << stored;
        UserClick(FSettings->BtnCancel);
    }
    FSettings->show();
    FSettings->CB_DecimalPoint->setCurrentIndex(-1);
    UserClick(FSettings->BtnOK);
    EXPECT_EQ(StoredDecimalPoint(), 0);
    EXPECT_EQ(FMain->DecimalPoint(), 0);

    // The main window reads a stored value outside the list as the nearest one too.
    WriteDecimalPoint(QStringLiteral("12"));
    FMain->FormCreate();
    EXPECT_EQ(FMain->DecimalPoint(), 4);
    FMain->SetDecimalPoint(saved);
}

TEST(SettingsWindow, ChosenDecimalsReachTheDisplays)
{
    const int saved = FMain->DecimalPoint();
    QFile::remove(ConfigPath());
    const sAxisStatus savedAxes = EnvCore()->Records().AxisStatus;
    uint8_t block[sAxisStatus::kSize] = {};
    WriteF32LE(-2500.0f, block + 1);
    DeviceOf(EnvCore()).AxisStatus.Assign(block);
    FSettings->show();
    FSettings->CB_DecimalPoint->setCurrentIndex(4);
    QTest::mouseClick(FSettings->BtnOK, Qt::LeftButton);
    EXPECT_FALSE(FSettings->isVisible());
    FPreview->TimDisplayTimer();
    EXPECT_EQ(FPreview->ReadOutLabel(QStringLiteral("Label_VEL1"))->text(), "-2500.0000");
    EXPECT_EQ(FMain->DecimalPoint(), 4);
    DeviceOf(EnvCore()).AxisStatus = savedAxes;
    FMain->SetDecimalPoint(saved);
    QFile::remove(ConfigPath());
}

TEST(AboutBox, FiveLinesAndTheLink)
{
    // The About box is modal in use; shown here without its loop.
    const QStringList want = {"TQ5271-PC version:1.25", " ",
                              "TQ5271-PC software is used to configure and program a 4-axis motion controller TQ5271, "
                              "dedicated to the control of stepper or servo drivers in STEP-DIRECTION mode.",
                              " ", "The latest versions of the software can be found at www.example.com"};
    const QPoint home = FMain->pos();
    FMain->move(home + QPoint(60, 40)); // not where the screen would centre the box anyway
    for (int i = 0; i < 2; ++i) {
        FInfo->show();
        EXPECT_EQ(FInfo->Info->toPlainText(), want.join('\n'));
        // Opened over the main window.
        EXPECT_LE((FInfo->frameGeometry().center() - FMain->frameGeometry().center()).manhattanLength(), 10);
        UserClick(FInfo->BitBtn1);
        EXPECT_FALSE(FInfo->isVisible());
    }
    FMain->move(home);
    EXPECT_TRUE(FInfo->Info->isReadOnly());
    EXPECT_EQ(FInfo->BitBtn1->text(), "Close");
    EXPECT_EQ(FInfo->windowTitle(), "About program");

    // In Polish the version text keeps its blank.
    FInfo->siLang1.SetActiveLanguage(1, FInfo);
    EXPECT_EQ(FInfo->AboutLines().first(), "TQ5271-PC wersja: 1.25");
    FInfo->siLang1.SetActiveLanguage(2, FInfo);

    QList<QUrl> opened;
    const ShellOpenHook previous = SetShellOpenHook([&](const QUrl& u) { opened << u; });
    FInfo->Label_WWWMouseEnter();
    EXPECT_EQ(FInfo->Label_WWW->cursor().shape(), Qt::PointingHandCursor);
    FInfo->Label_WWWMouseLeave();
    EXPECT_EQ(FInfo->Label_WWW->palette().color(QPalette::WindowText), QColor(Qt::black));
    FInfo->Label_WWW->setText(QStringLiteral("file:///etc/passwd")); // the caption is never what opens
    FInfo->Label_WWWMouseUp();
    FInfo->Label_WWW->setText(QLatin1String(TFInfo::kWebCaption));
    SetShellOpenHook(previous);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0], QUrl(QStringLiteral("https://www.example.com/")));
}

TEST(ConnectorsWindow, PictureOfTheNumberedTerminals)
{
    // The picture is drawn when the window is first opened, not when it is made; the window's
    // size does not wait for it.
    TFDevSignals made;
    made.Create(QStringLiteral("made"));
    EXPECT_FALSE(made.Image1->PictureMade());
    EXPECT_TRUE(made.Image1->pixmap().isNull());
    EXPECT_EQ(made.sizeHint(), QSize(761, 425));
    Control<QAction>(FMain, "Connections")->trigger();
    ASSERT_TRUE(FDevSignals->isVisible());
    EXPECT_TRUE(FDevSignals->Image1->PictureMade());
    EXPECT_EQ(FDevSignals->size(), QSize(761, 425));
    EXPECT_TRUE(Rgb(FDevSignals->Image1->grab()) == DrawConnectorsPicture().convertToFormat(QImage::Format_RGB32));
    FDevSignals->close();
    EXPECT_EQ(FDevSignals->windowTitle(), "TQ5271 connectors");
    // 67 terminals numbered 1 to 67 without a gap, every named signal among them.
    int next = 1;
    QSet<QString> names;
    for (const ConnectorGroup& g : ConnectorGroups()) {
        EXPECT_EQ(g.firstNumber, next) << g.title.toStdString();
        next += int(g.signalNames.size());
        for (const QString& n : g.signalNames)
            names.insert(g.title.startsWith('M') ? g.title + ' ' + n : n);
    }
    EXPECT_EQ(next, 68);
    for (const char* n :
         {"+5", "GN", "A", "B", "C", "RX", "TX", "A1", "A2", "I1", "I8", "O1", "O8", "M1 CLK", "M4 EN", "M2 DIR"})
        EXPECT_TRUE(names.contains(QLatin1String(n))) << n;
    const QImage img = DrawConnectorsPicture();
    EXPECT_EQ(img.size(), QSize(761, 425));
    QSet<QRgb> colours;
    for (int y = 0; y < img.height(); y += 7)
        for (int x = 0; x < img.width(); x += 7)
            colours.insert(img.pixel(x, y));
    EXPECT_GT(colours.size(), 8); // a drawing, not a blank
}
