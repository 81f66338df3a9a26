// The configuration page's tree, cell checks and key filter, copying a channel, the device
// configuration file and the drive configurator's calculator, all without windows.
#include "common/numtext.h"
#include "common/userlocale.h"
#include "platform/inifile.h"
#include "controller/device/axiscalc.h"
#include "controller/device/devconfigfile.h"
#include "controller/device/devicerecords.h"
#include "controller/device/paramview.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cstring>

namespace {
// Stands in for the program's text table. An unknown key comes back as "?" plus the key, so a
// wrong or missing key shows up inside the title that fails to match. The COM titles expected
// below have no entry here, so they must come out without a "?".
QString Lookup(const QString& key)
{
    static const QHash<QString, QString> texts = {
        {"IDS_326", "Drives configuration"}, {"IDS_327", "Driver M"},
        {"IDS_329", "I/O config."},          {"IDS_330", "Input: IN"},
        {"IDS_331", "Analog 0-10V config."}, {"IDS_332", "Input 0-10V: AIN"},
        {"IDS_333", "RS485 config."},
    };
    return texts.value(key, QStringLiteral("?") + key);
}

// The parameter is the decimal separator, so each TEST_P on this fixture runs once with '.' and
// once with ','. GoogleTest builds a new fixture object for each test, so rec never carries values
// over from another one.
class Locales : public ::testing::TestWithParam<char> {
protected:
    DeviceRecords rec;
    void SetUp() override
    {
        // The German locale writes a decimal comma and the C locale a point, so the locale's
        // separator matches GetParam() in both runs.
        SetUserLocale(GetParam() == ',' ? QLocale(QLocale::German, QLocale::Germany) : QLocale::c());
    }
    // The user locale is set through a free function and would outlast the fixture. Going back to
    // the C locale keeps a ',' run from changing the number texts of tests that run afterwards.
    void TearDown() override { SetUserLocale(QLocale::c()); }
    // Turns an expected number written with '.' into the text of the current run: L("2.5") is
    // "2,5" in the ',' run. It replaces every point in the text, so it suits plain numbers only.
    QString L(const char* text) const { return QString::fromLatin1(text).replace('.', QLatin1Char(GetParam())); }
};
} // namespace

INSTANTIATE_TEST_SUITE_P(Separators, Locales, ::testing::Values('.', ','));

// Checks sample nodes of the tree against a table. Within a group the channel is the node number
// less that of the group's first child: node 12 is 12 - 6 = 6, which is IN7, and node 28 is 28 -
// 27 = 1, which is AIN2.
TEST(ParamTree, NodesTitlesAndCopyLists)
{
    DeviceRecords rec;
    // The rows take the first and last children of each group and all four group nodes. A group
    // node has parent -1, channel -1 and no parameters; for a child, count is the number of
    // parameters of its channel.
    const struct {
        int node;
        const char* text;
        int image, parent, group, channel, count;
        const char* title;
        const char* copy; // the copy targets joined by blanks
        bool configurator;
    } rows[] = {
        {0, "IDS_134", 0, -1, kGroupNone, -1, 0, "Drives configuration", "", false},
        {1, "M1", 0, 0, kGroupAxis, 0, 12, "Driver M1", "M1 M2 M3 M4", true},
        {3, "M3", 0, 0, kGroupAxis, 2, 12, "Driver M3", "M1 M2 M3 M4", true},
        {4, "M4", 0, 0, kGroupAxis, 3, 12, "Driver M4", "M1 M2 M3 M4", true},
        {5, "IDS_135", 1, -1, kGroupNone, -1, 0, "I/O config.", "", false},
        {6, "IN1", 1, 5, kGroupInput, 0, 2, "Input: IN1", nullptr, false},
        {12, "IN7", 1, 5, kGroupInput, 6, 2, "Input: IN7", nullptr, false},
        {25, "IN20", 1, 5, kGroupInput, 19, 2, "Input: IN20", nullptr, false},
        {26, "IDS_136", 2, -1, kGroupNone, -1, 0, "Analog 0-10V config.", "", false},
        {27, "AIN1", 2, 26, kGroupAnalog, 0, 2, "Input 0-10V: AIN1", "AIN1 AIN2", false},
        {28, "AIN2", 2, 26, kGroupAnalog, 1, 2, "Input 0-10V: AIN2", "AIN1 AIN2", false},
        {29, "IDS_137", 3, -1, kGroupNone, -1, 0, "RS485 config.", "", false},
        {30, "COM1", 3, 29, kGroupComm, 0, 2, "Port: COM1 (RS232)", "COM1 COM2", false},
        {31, "COM2", 3, 29, kGroupComm, 1, 2, "Port: COM2 (RS485)", "COM1 COM2", false},
    };
    // The copy list shared by all input rows, IN1 to IN20. A row selects it with a null copy
    // field, while an empty string means that the node offers no copy targets.
    QStringList inputs;
    for (int i = 1; i <= 20; ++i)
        inputs << QStringLiteral("IN%1").arg(i);
    for (const auto& r : rows) {
        SCOPED_TRACE(r.node);
        const ParamTreeNode n = ParamTreeNodeAt(r.node);
        EXPECT_EQ(n.text, r.text);
        // Only the group nodes carry a text key that needs translating. The children's texts, such
        // as "M1", are shown as they stand.
        EXPECT_EQ(n.textIsKey, r.parent < 0);
        EXPECT_EQ(n.image, r.image);
        EXPECT_EQ(n.parent, r.parent);
        const ParamNodeView v = ParamNodeViewAt(r.node);
        EXPECT_EQ(v.group, r.group);
        EXPECT_EQ(v.channel, r.channel);
        EXPECT_EQ(v.count, r.count);
        EXPECT_EQ(ParamNodeTitle(v, Lookup), r.title);
        QStringList copy;
        // The view gives the targets as prefix, first number and count, so the names are rebuilt
        // here the way a list would be filled. For a drive they must join to "M1 M2 M3 M4", the
        // node's own channel included.
        for (int i = 0; i < v.copyCount; ++i)
            copy << v.copyPrefix + QString::number(v.copyFirst + i);
        EXPECT_EQ(copy.join(' '), r.copy ? QString::fromLatin1(r.copy) : inputs.join(' '));
        EXPECT_EQ(v.configurator, r.configurator);
        // A channel pointer must exist exactly for the rows that belong to a group. The group
        // nodes pass kGroupNone with channel -1 and must get null.
        EXPECT_EQ(ParamChannel(rec, v.group, v.channel) != nullptr, r.group != kGroupNone);
    }
    // 32 nodes, each group node followed by its children.
    int children = 0;
    // The comparison adds 1 for each node that has a parent: 4 drives, 20 inputs, 2 analog inputs
    // and 2 ports make 28. The remaining 4 of the 32 are the group nodes.
    for (int i = 0; i < kParamTreeNodes; ++i)
        children += ParamTreeNodeAt(i).parent >= 0;
    EXPECT_EQ(children, 28);
    // The nodes are numbered 0 to 31, so 32 is the first index past the end. It must give an empty
    // node, just as -1 must give a view without a group.
    EXPECT_TRUE(ParamTreeNodeAt(32).text.isEmpty());
    EXPECT_EQ(ParamNodeViewAt(-1).group, kGroupNone);
    // Drive channels run from 0 to 3, so 4 is one past the last and must yield null rather than a
    // pointer beyond the array.
    EXPECT_EQ(ParamChannel(rec, kGroupAxis, 4), nullptr);
    EXPECT_EQ(ParamChannel(rec, kGroupNone, 0), nullptr);
}

TEST(ParamCells, ValidTextsAndKeys)
{
    const sDeviceParam& gear = AxisParamTemplate[1];
    // A numeric cell needs at least one digit and may have one leading sign and one separator,
    // point or comma, which may stand first or last. So ",5" and "5." pass, while a lone sign or
    // separator, a second separator, an exponent, a blank or a trailing minus does not.
    const struct {
        const char* text;
        bool valid;
    } cells[] = {
        {"12", true}, {"-12", true},  {"+1.5", true},   {"1,5", true},  {"1.5", true}, {",5", true},
        {"5.", true}, {"-", false},   {"+", false},     {",", false},   {".", false},  {"-,", false},
        {"", false},  {"abc", false}, {"1.2.3", false}, {"1e5", false}, {" 1", false}, {"1-", false},
    };
    for (const auto& c : cells)
        EXPECT_EQ(IsParamCellText(gear, QString::fromLatin1(c.text)), c.valid) << c.text;
    // Any text of an option list may be stored; the conversion keeps the old index for a stranger.
    EXPECT_TRUE(IsParamCellText(AxisParamTemplate[0], QStringLiteral("abc")));
    EXPECT_TRUE(IsParamCellText(AxisParamTemplate[0], QString()));

    // Besides digits, both separators and the minus, the filter lets through four control
    // characters: Ctrl+C (3), Backspace (8), Enter (13) and Ctrl+V (22). Without them copying,
    // deleting, confirming and pasting from the keyboard would stop working in a cell.
    for (const char* pass : {"0", "7", "9", ",", ".", "-", "\x03", "\x08", "\x0d", "\x16"})
        EXPECT_EQ(ParamKeyFilter(QLatin1Char(pass[0])), QLatin1Char(pass[0])) << int(pass[0]);
    // "+" is dropped as a key although "+1.5" is a valid cell text, so the filter is stricter than
    // the cell check. A rejected key comes back as the null character.
    for (const char* drop : {"+", "a", "E", " ", "\x18", "\x01", "e"})
        EXPECT_TRUE(ParamKeyFilter(QLatin1Char(drop[0])).isNull()) << int(drop[0]);
}

// A parameter holds both its text and the value it was read with. Copying must take both, because
// the text may be rounded: the gear shows 1.235, yet drive 3 must end with the full 1.23456789f.
TEST_P(Locales, CopyingAChannelTakesEveryValueAndTheValuesRead)
{
    rec.AxisSettings[1].Gear = 1.23456789f; // shown as 1.235, written back as read
    rec.AxisSettings[1].Unit = 3;
    rec.AxisSettings[1].MotResol = 400;
    SettingsToParams(rec);
    // Edits a text after the conversion, so this value has no matching record value. It checks
    // that an edited text wins over the value read before, while the untouched gear keeps its
    // exact one.
    rec.AxisParams[1][11].SetValue("7");
    // Three refusals: a channel onto itself, a group without channels, and target 4 where the
    // drives end at 3.
    EXPECT_FALSE(CopyParamChannel(rec, kGroupAxis, 1, 1));
    EXPECT_FALSE(CopyParamChannel(rec, kGroupNone, 1, 3));
    EXPECT_FALSE(CopyParamChannel(rec, kGroupAxis, 1, 4));
    ASSERT_TRUE(CopyParamChannel(rec, kGroupAxis, 1, 3));
    for (int i = 0; i < kAxisParamCount; ++i)
        EXPECT_EQ(rec.AxisParams[3][i].Value, rec.AxisParams[1][i].Value) << i;
    // The copied text is the rounded one, with the locale's separator. If ParamsToSettings parsed
    // it, the gear would become 1.235 and the comparison two lines further on would fail.
    EXPECT_EQ(rec.AxisParams[3][1].Value, L("1.235"));
    ParamsToSettings(rec);
    EXPECT_EQ(rec.AxisSettings[3].Gear, 1.23456789f);
    EXPECT_EQ(rec.AxisSettings[3].Unit, 3);
    EXPECT_EQ(rec.AxisSettings[3].MotResol, 400);
    EXPECT_EQ(rec.AxisSettings[3].Kp, 7);
    // Copies stay in their group.
    rec.InputParams[4][1].SetValue("LOW");
    // Target 19 is the last of the 20 inputs. Input 0 is read afterwards to show that only the
    // target channel changed.
    ASSERT_TRUE(CopyParamChannel(rec, kGroupInput, 4, 19));
    EXPECT_EQ(rec.InputParams[19][1].Value, "LOW");
    EXPECT_EQ(rec.InputParams[0][1].Value, "HIGH");
}

// ---- Device configuration file ----

namespace {
// Fills every record with values that can be told apart. Unit, gear, motor resolution and InKR
// depend on the drive number, so data that lands in the wrong channel is noticed.
void SampleBlocks(DeviceRecords& rec)
{
    for (int i = 0; i < kAxisCount; ++i) {
        sAxisSettings& b = rec.AxisSettings[i];
        b.Unit = uint8_t(i + 1);
        // Gives 2.5, 5, 7.5 and 10, so the file gets gears with a fraction and whole ones.
        b.Gear = 2.5f * float(i + 1);
        b.Acc = 100;
        b.Dec = 12.7f;
        b.Vel = -3.9f;
        b.MotResol = uint16_t(200 * (i + 1));
        b.EncResol = 1600;
        // The largest 16-bit value, which would turn negative if it went through a signed 16-bit
        // number on its way.
        b.EncOffset = 65535;
        b.HomeMode = 4;
        b.LimitMode = 3;
        b.InKL = 20;
        b.InKR = uint8_t(i);
        b.PosCtrlMode = 2;
        b.ErrCtrlMode = 1;
        b.Kp = 255;
    }
    // Filter cycles through 0 to 5, Level alternates, and Int holds the input's own index. Input
    // 19 gets {1, 1, 19}, which makes swapped inputs visible.
    for (int i = 0; i < kInputCount; ++i)
        rec.InputSettings[i] = {uint8_t(i % 6), uint8_t(i % 2), uint8_t(i)};
    rec.AnalogSettings[0] = {-1.5f, 999999.0f};
    rec.AnalogSettings[1] = {0.1f, 10.0f};
    rec.CommSettings[0] = {57600, 5};
    rec.CommSettings[1] = {115200, 127};
}

// Joins all records into one byte array in a fixed order, so that two whole configurations compare
// with a single EXPECT_EQ.
QByteArray Bytes(const DeviceRecords& rec)
{
    QByteArray out;
    // Shared by all record types. Write is given no length, so the buffer has to hold the largest
    // kSize; only kSize bytes are appended, so remains of a longer record never reach the result.
    uint8_t buf[64];
    for (const auto& b : rec.AxisSettings) {
        b.Write(buf);
        out.append(reinterpret_cast<const char*>(buf), sAxisSettings::kSize);
    }
    for (const auto& b : rec.InputSettings) {
        b.Write(buf);
        out.append(reinterpret_cast<const char*>(buf), sInputSettings::kSize);
    }
    for (const auto& b : rec.AnalogSettings) {
        b.Write(buf);
        out.append(reinterpret_cast<const char*>(buf), sAnalogSettings::kSize);
    }
    for (const auto& b : rec.CommSettings) {
        b.Write(buf);
        out.append(reinterpret_cast<const char*>(buf), sCommSettings::kSize);
    }
    return out;
}

// Opens without the Text flag, so line ends come back exactly as stored and the checks for "\r\n"
// mean something. A file that cannot be opened reads as empty.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE returns from the function it stands in, which therefore has to be void. The QFile
// closes as it goes out of scope, so the content is on disk before the caller loads it.
void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}
} // namespace

TEST_P(Locales, FileRoundTripWithEveryKeyInOrder)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("m.cfg");
    SampleBlocks(rec);
    // Taken before saving, because rec is emptied and loaded again further down and then has to
    // give the same bytes.
    const QByteArray before = Bytes(rec);
    const sProgStartSettings start{2, 5, 7};
    ASSERT_TRUE(SaveDeviceConfigFile(path, rec, start));

    const TIniFile ini(path);
    // The expected order in a new file: 4 drives, 20 inputs, 2 analog inputs and the program
    // section, 27 in all. The section names count from 0, unlike the tree, whose names start at M1
    // and IN1.
    QStringList sections;
    for (int i = 0; i < 4; ++i)
        sections << QStringLiteral("Axis%1").arg(i);
    for (int i = 0; i < 20; ++i)
        sections << QStringLiteral("IN%1").arg(i);
    sections << "AIN0"
             << "AIN1"
             << "KDX_PROGRAM";
    EXPECT_EQ(ini.ReadSections(), sections);
    EXPECT_EQ(
        ini.ReadSection("Axis2").join(' '),
        "Unit Gear Acc Dec Vel MotResol EncResol EncOffset HomeMode LimitMode InKL InKR PosCtrlMode ErrCtrlMode Kp");
    EXPECT_EQ(ini.ReadSection("IN7").join(' '), "Filter Level Int");
    // The port settings have no section of their own: Baud and ID of port n are stored behind the
    // limits of analog input n. CommSettings[0] is therefore read back from AIN0 below.
    EXPECT_EQ(ini.ReadSection("AIN1").join(' '), "LoVal HiVal Baud ID");
    EXPECT_EQ(ini.ReadSection("KDX_PROGRAM").join(' '), "Activate ProgBankToRun PosBankToRun");
    // Integers as before, fractions with ".", the gear in the locale's general format.
    EXPECT_EQ(ini.ReadString("Axis0", "Gear", ""), L("2.5"));
    EXPECT_EQ(ini.ReadString("Axis1", "Gear", ""), "5");
    EXPECT_EQ(ini.ReadString("Axis0", "Acc", ""), "100");
    // Of the floats only the gear follows the locale. Dec, Vel and the analog limits are written
    // with a point in the ',' run too, so these expectations do not go through L().
    EXPECT_EQ(ini.ReadString("Axis0", "Dec", ""), "12.7");
    EXPECT_EQ(ini.ReadString("Axis0", "Vel", ""), "-3.9");
    EXPECT_EQ(ini.ReadString("Axis3", "EncOffset", ""), "65535");
    EXPECT_EQ(ini.ReadString("AIN0", "LoVal", ""), "-1.5");
    EXPECT_EQ(ini.ReadString("AIN0", "HiVal", ""), "999999");
    EXPECT_EQ(ini.ReadString("AIN1", "LoVal", ""), "0.1");
    EXPECT_EQ(ini.ReadString("AIN0", "Baud", ""), "57600");
    EXPECT_EQ(ini.ReadString("AIN0", "ID", ""), "5");
    EXPECT_EQ(ini.ReadString("IN19", "Int", ""), "19");
    const QByteArray text = ReadAll(path);
    EXPECT_TRUE(text.startsWith("[Axis0]\nUnit=1\n"));
    EXPECT_FALSE(text.contains('\r'));

    // Starts from empty records, so that every byte compared with the earlier copy must have come
    // from the file.
    rec = DeviceRecords();
    const sProgStartSettings loaded = LoadDeviceConfigFile(path, rec);
    EXPECT_EQ(Bytes(rec), before);
    EXPECT_EQ(loaded.Mode, 2);
    EXPECT_EQ(loaded.ProgBank, 5);
    EXPECT_EQ(loaded.PosBank, 7);

    // Saved again unchanged: the same bytes.
    ASSERT_TRUE(SaveDeviceConfigFile(path, rec, loaded));
    EXPECT_EQ(ReadAll(path), text);
}

// Saving into an existing file is a merge: known keys change where they stand, missing ones are
// added to their section, and comments, foreign keys and foreign sections stay.
TEST_P(Locales, FileKeepsForeignLinesAndReplacesInPlace)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("old.cfg");
    WriteAll(path, "; written by hand\r\n[KDX_PROGRAM]\r\nActivate=1\r\nNote=mine\r\n\r\n[Axis1]\r\nKp=9\r\n"
                   "Comment=keep\r\n[Other]\r\nx=1\r\n");
    SampleBlocks(rec);
    ASSERT_TRUE(SaveDeviceConfigFile(path, rec, {0, 1, 2}));
    const QByteArray text = ReadAll(path);
    // Activate keeps its place before Note, and the two missing keys follow the section's last
    // line but stay ahead of the blank line. In Axis1, Kp keeps the first place although a new
    // file would list it last.
    EXPECT_TRUE(text.startsWith("; written by hand\r\n[KDX_PROGRAM]\r\nActivate=0\r\nNote=mine\r\n"
                                "ProgBankToRun=1\r\nPosBankToRun=2\r\n\r\n[Axis1]\r\nKp=255\r\nComment=keep\r\n"
                                "Unit=2\r\n"))
        << text.constData();
    EXPECT_TRUE(text.contains("[Other]\r\nx=1\r\n"));
    EXPECT_EQ(text.count("\n"), text.count("\r\n")); // the file's own line ends
    const TIniFile ini(path);
    // Sections already in the file keep their order, and the new ones come after them.
    EXPECT_EQ(ini.ReadSections().mid(0, 3), QStringList({"KDX_PROGRAM", "Axis1", "Other"}));
}

TEST_P(Locales, FileDefaultsAndFaults)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("part.cfg");
    // Filled first so that a default found after loading must have been written by the load and
    // cannot be a leftover zero.
    SampleBlocks(rec);
    // The separator that does not belong to the current locale. It shows that the gear can be read
    // from a file saved under the other setting.
    const char* other = GetParam() == '.' ? "2,75" : "2.75";
    WriteAll(path, QByteArray("[Axis0]\nUnit=3\nGear=") + other
                       + "\nAcc=12.5\nDec=x\nVel=7,25\nMotResol=70000\nKp=-1\n"
                         "[AIN0]\nLoVal=-0,5\nHiVal=1e2\nBaud=1200\nID=300\n"
                         "[AIN1]\nBaud=fast\n"
                         "[KDX_PROGRAM]\nActivate=3\nProgBankToRun=9\nPosBankToRun=-1\n");
    const sProgStartSettings s = LoadDeviceConfigFile(path, rec);
    const sAxisSettings& a = rec.AxisSettings[0];
    EXPECT_EQ(a.Unit, 3);
    EXPECT_EQ(a.Gear, 2.75f); // the other locale's separator reads its real value
    EXPECT_EQ(a.Acc, 12.5f);
    EXPECT_EQ(a.Dec, 10.0f); // no number: the default
    EXPECT_EQ(a.Vel, 7.25f);
    // Whole numbers that are too large are cut to the field's width, not clamped: 70000 - 65536 =
    // 4464. In the same way Kp=-1 becomes 255 and ID=300 becomes 44.
    EXPECT_EQ(a.MotResol, 70000 & 0xFFFF);
    EXPECT_EQ(a.Kp, 255);
    // A key missing from a section that does exist gets its default, just like a key in a missing
    // section.
    EXPECT_EQ(a.EncResol, 1600);
    EXPECT_EQ(a.InKR, 1);
    EXPECT_EQ(rec.AnalogSettings[0].LoVal, -0.5f);
    // The file reader accepts an exponent, so "1e2" is 100, whereas the cell check refuses "1e5".
    EXPECT_EQ(rec.AnalogSettings[0].HiVal, 100.0f);
    EXPECT_EQ(rec.CommSettings[0].Baud, 9600); // not a listed rate: the parameter's default
    EXPECT_EQ(rec.CommSettings[0].ID, 300 & 0xFF);
    EXPECT_EQ(rec.CommSettings[1].Baud, 9600);
    EXPECT_EQ(rec.CommSettings[1].ID, 1);
    // The sections that are missing load the defaults.
    for (int i = 1; i < kAxisCount; ++i) {
        const sAxisSettings& d = rec.AxisSettings[i];
        EXPECT_EQ(d.Unit, 0);
        EXPECT_EQ(d.Gear, 1000.0f);
        EXPECT_EQ(d.Acc, 10.0f);
        EXPECT_EQ(d.Dec, 10.0f);
        EXPECT_EQ(d.Vel, 10.0f);
        EXPECT_EQ(d.MotResol, 200);
        EXPECT_EQ(d.EncResol, 1600);
        EXPECT_EQ(d.EncOffset, 0);
        EXPECT_EQ(d.InKL, 0);
        EXPECT_EQ(d.InKR, 1);
        EXPECT_EQ(d.Kp, 1);
    }
    // The sample had 5 in both Filter and Int of this input, so the zeros come from the load.
    EXPECT_EQ(rec.InputSettings[5].Filter, 0);
    EXPECT_EQ(rec.InputSettings[5].Int, 0);
    EXPECT_EQ(rec.AnalogSettings[1].LoVal, 0.0f);
    EXPECT_EQ(rec.AnalogSettings[1].HiVal, 10.0f);
    // Indexes outside their lists select the first item.
    EXPECT_EQ(s.Mode, 0);
    EXPECT_EQ(s.ProgBank, 0);
    EXPECT_EQ(s.PosBank, 0);

    // A file that does not exist: every default.
    SampleBlocks(rec);
    LoadDeviceConfigFile(dir.filePath("none.cfg"), rec);
    EXPECT_EQ(rec.AxisSettings[2].Gear, 1000.0f);
    EXPECT_EQ(rec.CommSettings[0].Baud, 9600);
    EXPECT_EQ(rec.CommSettings[0].ID, 1);

    // A file that cannot be written says so.
    QString error;
    // Saving does not create missing folders. It returns false and puts a reason into the optional
    // error text.
    EXPECT_FALSE(SaveDeviceConfigFile(dir.filePath("no/such/dir/x.cfg"), rec, {}, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(DeviceConfigFloats, WrittenWholeAndReadBackExactly)
{
    // Whole values are written without a fraction or exponent, even 3e9; others get as many digits
    // as it takes to read back the same float, as in 0.33333334. Negative zero loses its sign, but
    // 0 compares equal to it.
    const struct {
        float v;
        const char* text;
    } rows[] = {
        {12.0f, "12"},        {-3.0f, "-3"},    {0.0f, "0"},
        {-0.0f, "0"},         {12.7f, "12.7"},  {-3.9f, "-3.9"},
        {0.1f, "0.1"},        {1e-7f, "1e-07"}, {16777216.0f, "16777216"},
        {3e9f, "3000000000"}, {-0.5f, "-0.5"},  {1.0f / 3.0f, "0.33333334"},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(DeviceConfigFloatText(r.v), r.text) << r.v;
        // Starts at a value that is in none of the rows, so an output left unset could not pass
        // the comparison.
        float back = 123;
        ASSERT_TRUE(TextToFloatEitherSeparator(DeviceConfigFloatText(r.v), back));
        EXPECT_EQ(back, r.v);
    }
    // Must survive all the rejected texts, because a failed conversion leaves its output alone.
    // That is what lets a caller preset a default.
    float v = 5;
    for (const char* bad : {"", "x", "1.2.3", "1,2,3", "inf", "nan", "0x10", "1e999"})
        EXPECT_FALSE(TextToFloatEitherSeparator(QString::fromLatin1(bad), v)) << bad;
    EXPECT_EQ(v, 5.0f);
    EXPECT_TRUE(TextToFloatEitherSeparator(" 2,5 ", v));
    EXPECT_EQ(v, 2.5f);
}

// ---- Drive configurator ----

TEST(AxisCalculator, PulsesGearAndUnits)
{
    // Both functions take a list index: 10 stands for 1/64 and 2 for 200 steps, so 64 * 200 =
    // 12800 pulses per revolution.
    EXPECT_EQ(StepDivision(10) * MotorSteps(2), 12800); // 1/64, 200 steps
    EXPECT_EQ(StepDivision(6) * MotorSteps(2), 3200);   // the defaults, 1/16 and 200
    EXPECT_EQ(StepDivision(12) * MotorSteps(0), 102400);
    // -1 and 13 lie on either side of the valid indexes 0 to 12 and give 0, as does motor index 6,
    // one past the last.
    EXPECT_EQ(StepDivision(-1), 0);
    EXPECT_EQ(StepDivision(13), 0);
    EXPECT_EQ(MotorSteps(5), 24);
    EXPECT_EQ(MotorSteps(6), 0);

    // Gear is pulses divided by the travel of one revolution: 12800 / 5 = 2560. The text has up to
    // 8 significant digits, and a value with more integer digits than that switches to an exponent
    // of three digits, as in 1.0239999E+008.
    const struct {
        int32_t pulses;
        float revolution;
        const char* dot;
    } gears[] = {
        {12800, 5, "2560"},
        {3200, 1, "3200"},
        {10000, 0.001f, "10000000"},
        {200, 3, "66.666664"},
        {400, 99999, "0.0040000398"},
        {1, 99999, "0.0000100001"},
        {102400, 0.001f, "1.0239999E+008"},
        {1000, 0.3f, "3333.3333"},
    };
    for (const auto& g : gears) {
        EXPECT_EQ(GearText(GearOf(g.pulses, g.revolution), '.'), g.dot) << g.pulses << "/" << g.revolution;
        EXPECT_EQ(GearText(GearOf(g.pulses, g.revolution), ','), QString(g.dot).replace('.', ','));
    }

    // Must still be 7 after the three rejected texts, since only ServoResolution::Ok may write the
    // output.
    int32_t pulses = 7;
    EXPECT_EQ(ParseServoResolution("", pulses), ServoResolution::Empty);
    EXPECT_EQ(ParseServoResolution("1,5", pulses), ServoResolution::NotInteger);
    EXPECT_EQ(ParseServoResolution("-", pulses), ServoResolution::NotInteger);
    EXPECT_EQ(pulses, 7);
    EXPECT_EQ(ParseServoResolution("10000", pulses), ServoResolution::Ok);
    EXPECT_EQ(pulses, 10000);

    // The option is the text stored as the parameter, the label the one shown, and they differ for
    // rotary axes: "obr" against "obr.". Rotary button 2 has an empty label.
    const struct {
        bool rotary;
        int button;
        const char* option;
        const char* label;
    } units[] = {
        {false, 0, "mm", "mm"},   {false, 1, "cm", "cm"}, {false, 2, "m", "m"}, {false, 3, "imp", "imp"},
        {true, 0, "obr", "obr."}, {true, 1, "st", "st."}, {true, 2, "m", ""},   {true, 3, "imp", "imp"},
    };
    for (const auto& u : units) {
        EXPECT_EQ(UnitOptionFor(u.rotary, u.button), u.option);
        EXPECT_EQ(UnitLabelFor(u.rotary, u.button), u.label);
    }

    // Motor resolution may be 0 to 65535, which fits 16 bits, and the gear may reach 9999999. The
    // rows test each limit and the first value beyond it, plus infinity, which a float division by
    // zero would give.
    EXPECT_EQ(CheckAxisConfig(0, 1), AxisConfigCheck::Ok);
    EXPECT_EQ(CheckAxisConfig(65535, 9999999), AxisConfigCheck::Ok);
    EXPECT_EQ(CheckAxisConfig(65536, 1), AxisConfigCheck::MotResOutOfRange);
    EXPECT_EQ(CheckAxisConfig(-1, 1), AxisConfigCheck::MotResOutOfRange);
    EXPECT_EQ(CheckAxisConfig(10000, 10000000), AxisConfigCheck::GearOutOfRange);
    EXPECT_EQ(CheckAxisConfig(10000, std::numeric_limits<float>::infinity()), AxisConfigCheck::GearOutOfRange);
}

TEST(AxisCalculator, OkStoresTwelveTextsIntoOneDrive)
{
    DeviceRecords rec;
    // Gives all drives the template texts, so the loop over drives 0, 1 and 3 can show that
    // storing into drive 2 left them alone.
    CopyParamTemplates(rec);
    AxisConfigValues v;
    v.unit = "st";
    // Fourteen digits, of which the first 11 are stored. The other texts go in unchecked,
    // including the negative offset and the empty posctr.
    v.gear = "12345678901234";
    v.motres = "12800";
    v.encres = "1600";
    v.encoffs = "-5";
    v.home = "HOME3";
    v.limitKL = true;
    v.limitKR = true;
    v.homeKL = "ENC2B";
    v.homeKR = "OFF";
    v.posctr = "";
    v.stopWhenBlocked = true;
    v.kp = "3";
    StoreAxisConfig(rec.AxisParams[2], v);
    // Listed in parameter order, the order of the file keys from Unit to Kp. Two limit flags merge
    // into the single text "KL+KR", and the stop flag becomes "ERRMODE 0".
    const char* expect[] = {"st",    "12345678901", "12800", "1600", "-5",        "HOME3",
                            "KL+KR", "ENC2B",       "OFF",   "",     "ERRMODE 0", "3"};
    for (int i = 0; i < kAxisParamCount; ++i)
        EXPECT_EQ(rec.AxisParams[2][i].Value, expect[i]) << i;
    for (int d : {0, 1, 3})
        for (int i = 0; i < kAxisParamCount; ++i)
            EXPECT_EQ(rec.AxisParams[d][i].Value, AxisParamTemplate[i].Value) << d << " " << i;

    // The flag combinations not covered above. Index 6 is the limit text and index 10 the error
    // control text; without flags they read "OFF" and "NONE".
    const struct {
        bool kl, kr, stop;
        const char* limit;
        const char* errctr;
    } rows[] = {{false, false, false, "OFF", "NONE"},
                {true, false, false, "KL", "NONE"},
                {false, true, true, "KR", "ERRMODE 0"}};
    for (const auto& r : rows) {
        v.limitKL = r.kl;
        v.limitKR = r.kr;
        v.stopWhenBlocked = r.stop;
        StoreAxisConfig(rec.AxisParams[0], v);
        EXPECT_EQ(rec.AxisParams[0][6].Value, r.limit);
        EXPECT_EQ(rec.AxisParams[0][10].Value, r.errctr);
    }
}
