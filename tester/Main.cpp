/*
 * Reads and writes the registers of a Modbus slave from one window. BuildUi makes many of the
 * widgets from two tables, kWordRows and kFamilies, and the same tables lead the click handlers
 * from a button's object name to an address, and the answers from an address back to a field. A
 * read stores its address and count in LastReadAddress and LastReadCount; ShowRegisterValue places
 * the answer by the address, and the display timer repeats the request from both. Create() has to
 * follow construction, since it makes the link and Modbus objects that the handlers use and starts
 * the timers.
 */
#include "tester/Main.h"

#include "common/byteorder.h"
#include "common/editfields.h"
#include "common/numtext.h"
#include "common/userlocale.h"
#include "platform/application.h"
#include "platform/colors.h"
#include "platform/inifile.h"
#include "platform/msgbox.h"
#include "platform/timers.h"
#include "tester/ComSettings.h"
#include "tester/reghelp.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QShowEvent>
#include <QStatusBar>
#include <QStyle>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>
#include <cstring>

namespace tester {

TFMain* FMain = nullptr;

namespace {
// The colours are written blue, green, red from the high byte down: 0x00FFFF is no blue with full
// green and red, which is yellow.
constexpr uint32_t kClYellow = 0x00FFFF;
constexpr uint32_t kClSkyBlue = 0xF0CAA6;
constexpr uint32_t kCl3DLight = 0xE3E3E3;
constexpr uint32_t kClNoStatus = 0xD3D3D3;
constexpr int kValueLimit = 16777216; // 2^24: every integer up to it is exact in a REAL
const char* const kIniSection = "Options";
const char* const kIniBaudrate = "Baudrate";
// Used when the file holds no index or one that is not in the list of rates.
constexpr int kDefaultBaudIndex = 1;

// The 16-bit registers whose value is the item index of a combo.
struct WordRow {
    // Forms the object names of the row's two buttons, Btn_W_<name> and Btn_R_<name>, by which the
    // click handlers find the row again. A changed name changes both sides together.
    const char* name;
    uint16_t address;
    // A pointer to member, not to a widget: the table is constant and exists before the window,
    // and BuildUi, the handlers and ShowRegisterValue apply it to their own window.
    QComboBox* TFMain::*combo;
};
// BuildUi lays the rows out in this order and puts section notes before 1000, 1001 and 1004, so
// moving a row also moves the note above it.
const WordRow kWordRows[] = {
    {"DATA_TYPE", 1000, &TFMain::Cb_Val_DATA_TYPE},
    {"PROG_BANK_SEL", 1001, &TFMain::Cb_Val_PROG_BANK_SEL},
    {"POS_BANK_SEL", 1002, &TFMain::Cb_Val_POS_BANK_SEL},
    {"PROGRAM_CTRL", 1003, &TFMain::Cb_Val_PROGRAM_CTRL},
    {"AXIS_CTRL_MODE", 1004, &TFMain::Cb_Val_AXIS_CTRL_MODE},
};

// The 32-bit families: four axes at a step of 2 from the base.
enum class ValueKind { ByDataType, Dint, Real };
// One entry serves four axes, because a 32-bit value takes two 16-bit registers: the address is
// base + 2 * chooser index, so M3_ACC is 1036 + 2 * 2 = 1040. The write and read strings are the
// object names of the buttons and are compared with the sender's name.
struct Family {
    const char* write; // null: read only
    const char* read;
    uint16_t base;
    const char* pattern; // register name, %1 the axis
    const char* regName;
    QComboBox* TFMain::*reg;
    const char* valueName;
    QLineEdit* TFMain::*value;
    // ByDataType follows the DATA_TYPE combo at the moment of a write or an answer; Dint and Real
    // are fixed whatever the combo shows.
    ValueKind kind;
};
// The member's own identifier becomes the widget's object name, so the name and the pointer in a
// table entry cannot drift apart.
#define CONTROLS(reg, value) #reg, &TFMain::reg, #value, &TFMain::value
// The bases lie 8 apart, four axes of two registers, so the ranges do not overlap: 1020 to 1026
// are the first family's addresses and 1028 starts the next. ShowRegisterValue relies on this to
// find a single family for an address.
const Family kFamilies[] = {
    {"Btn_W_MX_POS_ACT", "Btn_R_MX_POS_ACT", 1020, "M%1_POS_ACT", CONTROLS(Cb_Reg_MX_PosAct, Edit_Val_MX_PosAct), ValueKind::ByDataType},
    {nullptr, "Btn_R_MX_VEL_ACT", 1028, "M%1_VEL_ACT", CONTROLS(Cb_Reg_MX_VelAct, Edit_Val_MX_VelAct), ValueKind::ByDataType},
    {"Btn_W_MX_ACC", "Btn_R_MX_ACC", 1036, "M%1_ACC", CONTROLS(Cb_Reg_MX_Acc, Edit_Val_MX_Acc), ValueKind::ByDataType},
    {"Btn_W_MX_DEC", "Btn_R_MX_DEC", 1044, "M%1_DEC", CONTROLS(Cb_Reg_MX_Dec, Edit_Val_MX_Dec), ValueKind::ByDataType},
    {"Btn_W_MX_VMAX", "Btn_R_MX_VMAX", 1052, "M%1_VMAX", CONTROLS(Cb_Reg_MX_Vmax, Edit_Val_MX_Vmax), ValueKind::ByDataType},
    {"Btn_W_MX_HOME", "Btn_R_MX_HOME", 1060, "M%1_HOME", CONTROLS(Cb_Reg_MX_Home, Edit_Val_MX_HOME), ValueKind::ByDataType},
    {"Btn_W_MX_VABS", "Btn_R_MX_VABS", 1068, "M%1_VEL_ABS", CONTROLS(Cb_Reg_MX_VABS, Edit_Val_MX_VABS), ValueKind::ByDataType},
    {"Btn_W_MX_VREL", "Btn_R_MX_VREL", 1076, "M%1_VEL_REL", CONTROLS(Cb_Reg_MX_VREL, Edit_Val_MX_VREL), ValueKind::ByDataType},
    {"Btn_W_MX_PABS", "Btn_R_MX_PABS", 1084, "M%1_POS_ABS", CONTROLS(Cb_Reg_MX_PABS, Edit_Val_MX_PABS), ValueKind::ByDataType},
    {"Btn_W_MX_PREL", "Btn_R_MX_PREL", 1092, "M%1_POS_REL", CONTROLS(Cb_Reg_MX_PREL, Edit_Val_MX_PREL), ValueKind::ByDataType},
    {"Btn_W_ENCX_IMP", "Btn_R_ENCX_IMP", 1100, "ENC%1_IMP", CONTROLS(Cb_Reg_ENCX_IMP, Edit_Val_ENCX_Imp), ValueKind::Dint},
    {nullptr, "Btn_R_ENCX_XPOS", 1108, "ENC%1_XPOS", CONTROLS(Cb_Reg_ENCX_XPOS, Edit_Val_ENCX_XPOS), ValueKind::Real},
};
#undef CONTROLS

// The motion family that each trigger register (1005 + index) starts.
QComboBox* TFMain::*const kTriggeredFamily[] = {
    &TFMain::Cb_Reg_MX_VABS, &TFMain::Cb_Reg_MX_VREL, &TFMain::Cb_Reg_MX_PABS, &TFMain::Cb_Reg_MX_PREL};

// The text is for the reader only; the handlers work out the address from the item's index, so the
// items must stay in address order without gaps.
QString Chooser(int address, const QString& name) { return QStringLiteral("%1      %2").arg(address).arg(name); }

int Mask(QCheckBox* m1, QCheckBox* m2, QCheckBox* m3, QCheckBox* m4)
{
    // M1 is bit 0 and M4 is bit 3: with M1 and M3 ticked the mask is 1 | 4 = 5.
    return (m1->isChecked() ? 1 : 0) | (m2->isChecked() ? 2 : 0) | (m3->isChecked() ? 4 : 0) | (m4->isChecked() ? 8 : 0);
}

uint32_t FloatBits(float f)
{
    // The bytes are copied, not converted, because the register pair carries the REAL's bit
    // pattern: 1.0 becomes 0x3F800000, whereas a cast would give 1. memcpy is also the way to do
    // it that does not break the aliasing rules.
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

void SetText(QLineEdit* e, const QString& t)
{
    // setText() moves the cursor to the end and drops the selection even for the same text.
    // Skipping it lets the user select and copy a value while cyclic reading repeats the same
    // answer.
    if (e->text() != t)
        e->setText(t);
}

// Rows of a register group: address, name, value, write and read columns, help buttons
// on the right of the grey section notes.
class RowGrid {
public:
    RowGrid(QGroupBox* box, const QStringList& heads)
        : grid_(new QGridLayout(box))
    {
        grid_->setHorizontalSpacing(6);
        grid_->setVerticalSpacing(3);
        for (int c = 0; c < heads.size(); ++c) {
            auto* l = new QLabel(heads[c], box);
            QFont f = l->font();
            f.setBold(true);
            l->setFont(f);
            grid_->addWidget(l, 0, c);
        }
        // The value column takes the spare width; the address, name and button columns keep to
        // their contents.
        grid_->setColumnStretch(2, 1);
    }
    void Note(const QString& text, QWidget* help = nullptr)
    {
        // The label needs no parent here, as the layout gives it to the group box when it is
        // added.
        auto* l = new QLabel(text);
        l->setWordWrap(true);
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, QColor(128, 128, 128));
        l->setPalette(p);
        // A note spans the five columns of the rows, 0 to 4; column 5 is left to the help buttons.
        grid_->addWidget(l, row_, 0, 1, 5);
        if (help)
            grid_->addWidget(help, row_, 5, Qt::AlignRight);
        ++row_;
    }
    // `name` null: the first widget is a chooser that covers address and name.
    void Row(QWidget* first, QWidget* name, QWidget* value, QWidget* write, QWidget* read)
    {
        if (name) {
            grid_->addWidget(first, row_, 0);
            grid_->addWidget(name, row_, 1);
        } else {
            // The chooser spans columns 0 and 1, so the value and the buttons stay in line with
            // the other rows.
            grid_->addWidget(first, row_, 0, 1, 2);
        }
        grid_->addWidget(value, row_, 2);
        grid_->addWidget(write, row_, 3);
        grid_->addWidget(read, row_, 4);
        ++row_;
    }
    // Gives the spare height to the row after the last one used, which keeps the rows together at
    // the top. It has to be called after the last Note() or Row().
    void Stretch() { grid_->setRowStretch(row_, 1); }

private:
    QGridLayout* grid_;
    // Row 0 holds the column heads.
    int row_ = 1;
};
} // namespace

// ---------------------------------------------------------------------------------------
bool CheckIntEdit(QLineEdit* edit, int& value, int minimum, int maximum)
{
    // A mark left by an earlier attempt goes first, so the colour afterwards tells about this one.
    ResetWidgetColor(edit);
    int v = 0;
    // Text that is not an integer leaves `value` untouched and returns false, after the message
    // box has been closed.
    if (!TryStrToInt(edit->text(), v)) {
        SetWidgetColor(edit, uint32_t(clError));
        AppMessageBox(QString::fromUtf8(kParamErrorText), QString::fromUtf8(kParamErrorCaption), MB_OK | MB_ICONWARNING, edit);
        return false;
    }
    // A number out of range is limited, not refused: with a maximum of 16777216 an entry of
    // 20000000 gives 16777216 and true. The edit keeps the typed text, and the orange mark is the
    // sign that another value was used.
    if (v > maximum || v < minimum) {
        v = v > maximum ? maximum : minimum;
        SetWidgetColor(edit, uint32_t(clOrange));
    }
    value = v;
    return true;
}

QString FormatRealValue(double value, QChar decimalSep)
{
    // Infinity and NaN have no digits to round, so they go straight to the general format.
    if (!std::isfinite(value))
        return FormatGeneral(value, 7, decimalSep);
    // Seven significant digits first, then the three decimals.
    const double rounded = QString::number(value, 'e', 6).toDouble();
    // The rounded number is tested, not the original, because rounding can reach the limit:
    // 9999999.6 becomes 1.000000e+07 and takes the general format. Below the limit, 1234.56789 is
    // first rounded to 1234.568 and then written with three decimals.
    if (std::fabs(rounded) >= 1e7)
        return FormatGeneral(rounded, 7, decimalSep);
    return FormatFixed(rounded, 3, decimalSep);
}

// ---------------------------------------------------------------------------------------
TFMain::TFMain(QWidget* parent)
    : QMainWindow(parent)
{
    // Makes the widgets and the stopped timers. Ftdi and Modbus do not exist until FormCreate()
    // runs.
    BuildUi();
}

TFMain::~TFMain()
{
    // Another window may have taken over the global pointer; it is cleared only while it points to
    // this one.
    if (FMain == this)
        FMain = nullptr;
}

void TFMain::Create()
{
    setObjectName(QStringLiteral("FMain"));
    FormCreate();
}

void TFMain::FormCreate()
{
    // The order matters: Modbus is built on Ftdi, the receiver calls Modbus, and the link is
    // started once both are there and the receiver is set. The timers come last because their
    // handlers use both objects without a check.
    Ftdi = std::make_unique<CFtdi>(*this);
    Modbus = std::make_unique<CModbus>(*Ftdi, *this);
    Ftdi->SetReceiver([this](const uint8_t* bytes, int count) { Modbus->ReceiveFrame(bytes, count); });
    Ftdi->start();
    SwitchOn(*DisplayTimer);
    SwitchOn(*FpsTimer);
    SwitchOn(*BlinkTimer);
}

void TFMain::FormShow()
{
    // Also marks that the window has been shown: FormClose() saves nothing while this name is
    // empty.
    IniFileName = ProgramFolder() + QStringLiteral("/config.ini");
    TIniFile ini(IniFileName);
    int baud = ini.ReadInteger(kIniSection, kIniBaudrate, kDefaultBaudIndex);
    // A stored index off the list would leave no rate to connect with.
    if (!FComSettings || baud < 0 || baud >= FComSettings->Cb_BaudRate->count())
        baud = kDefaultBaudIndex;
    if (FComSettings) {
        FComSettings->Cb_BaudRate->setCurrentIndex(baud);
        // The device list is emptied and filled again each time the form is shown, so devices
        // plugged in meanwhile can appear.
        FComSettings->FTDevName->clear();
        Ftdi->ListDevices(FComSettings->FTDevName);
    }
    Cb_SlaveAddr->clear();
    // The items are the addresses 1 to 126, so index 0 is slave 1. Refilling them resets the
    // choice to slave 1.
    for (int a = 1; a <= 126; ++a)
        Cb_SlaveAddr->addItem(QString::number(a));
    Cb_SlaveAddr->setCurrentIndex(0);
}

void TFMain::FormClose()
{
    // The link is stopped and waited for before the tests below, which decide only whether the
    // rate is saved; an early return there must not leave it running.
    if (Ftdi) {
        Ftdi->Terminate();
        Ftdi->wait();
    }
    if (IniFileName.isEmpty() || !FComSettings)
        return;
    const int baud = FComSettings->Cb_BaudRate->currentIndex();
    // No choice in the list gives -1; the index stored earlier is then kept.
    if (baud < 0)
        return;
    TIniFile ini(IniFileName);
    ini.WriteInteger(kIniSection, kIniBaudrate, baud);
    ini.UpdateFile(); // a settings file that cannot be written costs only the rate choice
}

void TFMain::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    // A spontaneous event comes from the window system, for instance when a minimised window is
    // restored. Running FormShow() then would put the slave address back to 1 and refill the
    // device list.
    if (!e->spontaneous())
        FormShow();
}

void TFMain::closeEvent(QCloseEvent* e)
{
    // The link is stopped and the rate saved before Closed is emitted, so whoever reacts to the
    // signal may count on both being done.
    FormClose();
    QMainWindow::closeEvent(e);
    emit Closed();
}

// ---------------------------------------------------------------------------------------
// The window

QPushButton* TFMain::Button(const QString& name) const { return findChild<QPushButton*>(name); }

void TFMain::BuildUi()
{
    // The widgets are made top to bottom. Their object names are more than labels: the click
    // handlers tell the buttons apart by them, and Button() finds a button by its name.
    setWindowTitle(QStringLiteral("TQ5271 ModbusTester  v1.01"));
    auto* central = new QWidget(this);
    setCentralWidget(central);
    auto* main = new QVBoxLayout(central);
    main->setContentsMargins(6, 4, 6, 4);
    main->setSpacing(4);

    // Menu
    QMenu* menu = menuBar()->addMenu(QStringLiteral("Połączenie"));
    Connect = menu->addAction(QStringLiteral("Połącz"));
    Connect->setObjectName(QStringLiteral("Connect"));
    Disconnect = menu->addAction(QStringLiteral("Rozłącz"));
    Disconnect->setObjectName(QStringLiteral("Disconnect"));
    Ustawienia1 = menu->addAction(QStringLiteral("Ustawienia"));
    Ustawienia1->setObjectName(QStringLiteral("Ustawienia1"));
    connect(Connect, &QAction::triggered, this, [this] { ConnectClick(); });
    connect(Disconnect, &QAction::triggered, this, [this] { DisconnectClick(); });
    connect(Ustawienia1, &QAction::triggered, this, [this] { Ustawienia1Click(); });

    auto combo = [this](const char* name, const QStringList& items) {
        auto* c = new QComboBox(this);
        c->setObjectName(QLatin1String(name));
        c->addItems(items);
        // With no items, as for Cb_SlaveAddr, the index stays at -1 until FormShow() fills the
        // list.
        c->setCurrentIndex(0);
        // A register chooser shows its address and name whole.
        if (QByteArray(name).startsWith("Cb_Reg_"))
            c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        return c;
    };
    auto edit = [this](const char* name, const QString& text = QStringLiteral("0")) {
        auto* e = new QLineEdit(text, this);
        e->setObjectName(QLatin1String(name));
        return e;
    };
    auto label = [](const QString& text) { return new QLabel(text); };
    // Fields in one grid row with their captions over them.
    auto captioned = [&label](QGridLayout* g, const QStringList& captions, const QList<QWidget*>& fields) {
        // There may be fewer captions than fields: the user register row has five fields and three
        // captions, and its two buttons stand without one.
        for (int i = 0; i < fields.size(); ++i) {
            if (i < captions.size())
                g->addWidget(label(captions[i]), 0, i);
            g->addWidget(fields[i], 1, i);
        }
    };
    auto registerButton = [this](const QString& text, const QString& name, bool active, void (TFMain::*handler)(QObject*)) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setEnabled(active);
        // The lambda passes the button itself as Sender, since the handlers are shared and know
        // the register only from its object name. An inactive button is not connected; it merely
        // fills its place in the row.
        if (active)
            connect(b, &QPushButton::clicked, this, [this, b, handler] { (this->*handler)(b); });
        return b;
    };
    auto writeButton = [&](const QString& name, bool active) {
        return registerButton(QStringLiteral("Zapisz"), name, active, &TFMain::Btn_RegWrite_Click);
    };
    auto readButton = [&](const QString& name, bool active) {
        return registerButton(QStringLiteral("Odczytaj"), name, active, &TFMain::Btn_RegRead_Click);
    };
    auto helpButton = [this](const char* name, void (TFMain::*handler)()) {
        auto* b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setIcon(style()->standardIcon(QStyle::SP_MessageBoxQuestion));
        b->setIconSize(QSize(18, 18));
        connect(b, &QToolButton::clicked, this, [this, handler] { (this->*handler)(); });
        return b;
    };
    auto axisBox = [this](const char* prefix, QCheckBox** boxes) {
        auto* g = new QGroupBox(QStringLiteral("Axis (M)"), this);
        auto* h = new QHBoxLayout(g);
        h->setContentsMargins(4, 0, 4, 0);
        // The caller's array must have room for four boxes. Index 0 is the box with the caption
        // "1", the order that Mask() expects once the boxes are in their members.
        for (int i = 0; i < 4; ++i) {
            boxes[i] = new QCheckBox(QString::number(i + 1), g);
            boxes[i]->setObjectName(QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(i + 1));
            h->addWidget(boxes[i]);
        }
        return g;
    };

    // Top line
    auto* top = new QHBoxLayout;
    top->addWidget(label(QStringLiteral("Stan połączenia:")));
    Edit_Status = edit("Edit_Status", QString());
    Edit_Status->setReadOnly(true);
    Edit_Status->setMaximumWidth(150);
    top->addWidget(Edit_Status);
    top->addSpacing(24);
    top->addWidget(label(QStringLiteral("Adres slave TQ5271:")));
    Cb_SlaveAddr = combo("Cb_SlaveAddr", {});
    Cb_SlaveAddr->setMinimumWidth(60);
    top->addWidget(Cb_SlaveAddr);
    top->addSpacing(24);
    CB_AutoRead = new QCheckBox(QStringLiteral("Odczyt cykliczny"), this);
    CB_AutoRead->setObjectName(QStringLiteral("CB_AutoRead"));
    top->addWidget(CB_AutoRead);
    top->addStretch(1);
    main->addLayout(top);

    auto* middle = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    middle->addLayout(left, 1);

    // WORD registers
    auto* words = new QGroupBox(QStringLiteral("Rejestry WORD (16-bit)"), this);
    RowGrid w(words, {QStringLiteral("Adres"), QStringLiteral("Nazwa"), QStringLiteral("Wartość (WORD)"),
                      QStringLiteral("Zapis (0x06)"), QStringLiteral("Odczyt (0x03)")});
    QStringList banks;
    // The bank number is the item index and also the register value, so the list runs from 0 to 8
    // without gaps.
    for (int i = 0; i <= 8; ++i)
        banks << QString::number(i);
    Cb_Val_DATA_TYPE = combo("Cb_Val_DATA_TYPE", {QStringLiteral("REAL (jednostki)"), QStringLiteral("DINT (impulsy)")});
    Cb_Val_PROG_BANK_SEL = combo("Cb_Val_PROG_BANK_SEL", banks);
    Cb_Val_POS_BANK_SEL = combo("Cb_Val_POS_BANK_SEL", banks);
    Cb_Val_PROGRAM_CTRL = combo("Cb_Val_PROGRAM_CTRL", {QStringLiteral("STOP"), QStringLiteral("START"), QStringLiteral("PAUSE")});
    // Index 2 has an empty text, but it is an item like the others: a register value of 2 selects
    // it, while 3 or more is off the list.
    Cb_Val_AXIS_CTRL_MODE = combo("Cb_Val_AXIS_CTRL_MODE", {QStringLiteral("DIRECT"), QStringLiteral("TRIGGER"), QString()});
    for (const WordRow& r : kWordRows) {
        // The combos must have been made above, because the loop takes them from the members
        // through the table.
        QComboBox* c = this->*r.combo;
        if (r.address == 1000)
            w.Note(QStringLiteral("Określa typ danych dla rejestrów sterujących osiami"),
                   helpButton("Btn_HELP_DATA_TYPE", &TFMain::Btn_HELP_DATA_TYPEClick));
        else if (r.address == 1001)
            w.Note(QStringLiteral("Sterowanie programem w sterowniku"), helpButton("Btn_PROG_CTRL", &TFMain::Btn_PROG_CTRLClick));
        else if (r.address == 1004)
            w.Note(QStringLiteral("Tryb sterowania POZYCJĄ/PRĘDKOŚCIĄ napędów przez Modbus"),
                   helpButton("Btn_HELP_AXIS_CTRL_MODE", &TFMain::Btn_HELP_AXIS_CTRL_MODEClick));
        // A read that brings a value off the list leaves the combo empty; choosing again clears the mark.
        connect(c, qOverload<int>(&QComboBox::currentIndexChanged), this, [c](int i) {
            if (i >= 0)
                ResetWidgetColor(c);
        });
        w.Row(label(QString::number(r.address)), label(QLatin1String(r.name)), c,
              writeButton(QStringLiteral("Btn_W_%1").arg(QLatin1String(r.name)), true),
              readButton(QStringLiteral("Btn_R_%1").arg(QLatin1String(r.name)), true));
    }
    w.Note(QStringLiteral("Dla trybu sterowania (rejestr 1004 AXIS_CTRL_MODE) = TRIGGER ruch następuje po zapisie do rejestru wyzwalającego"));
    Cb_Reg_AxisTrigs = combo("Cb_Reg_AxisTrigs", {Chooser(1005, QStringLiteral("AXI_VEL_ABS_TRIG")), Chooser(1006, QStringLiteral("AXI_VEL_REL_TRIG")),
                                                  Chooser(1007, QStringLiteral("AXI_POS_ABS_TRIG")), Chooser(1008, QStringLiteral("AXI_POS_REL_TRIG"))});
    // Connected after the items are in, so filling the chooser does not run the handler, which
    // uses BlinkTimer, made only near the end of this method.
    connect(Cb_Reg_AxisTrigs, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { Cb_Reg_AxisTrigsChange(); });
    QCheckBox* trig[4];
    QWidget* trigBox = axisBox("CBox_AxisTrigM", trig);
    CBox_AxisTrigM1 = trig[0], CBox_AxisTrigM2 = trig[1], CBox_AxisTrigM3 = trig[2], CBox_AxisTrigM4 = trig[3];
    w.Row(Cb_Reg_AxisTrigs, nullptr, trigBox, writeButton(QStringLiteral("Btn_W_AXIS_TRIG"), true),
          readButton(QStringLiteral("Btn_R_AXIS_TRIG"), false));

    w.Note(QStringLiteral("Rejestry statusowe napędów"), helpButton("Btn_HELP_STATUS", &TFMain::Btn_HELP_STATUSClick));
    Edit_Val_MALL_Status = edit("Edit_Val_MALL_Status");
    w.Row(label(QStringLiteral("1009")), label(QStringLiteral("M_ALL_STATUS")), Edit_Val_MALL_Status,
          writeButton(QStringLiteral("Btn_W_M_ALL_STATUS"), false), readButton(QStringLiteral("Btn_R_M_ALL_STATUS"), true));
    QStringList status;
    for (int i = 0; i < 4; ++i)
        status << Chooser(1010 + i, QStringLiteral("M%1_STATUS").arg(i + 1));
    Cb_Reg_MXStatus = combo("Cb_Reg_MXStatus", status);
    Edit_Val_MX_Status = edit("Edit_Val_MX_Status");
    w.Row(Cb_Reg_MXStatus, nullptr, Edit_Val_MX_Status, writeButton(QStringLiteral("Btn_W_MX_STATUS"), false),
          readButton(QStringLiteral("Btn_R_MX_STATUS"), true));
    Cb_Reg_MX_EnDisStop = combo("Cb_Reg_MX_EnDisStop", {Chooser(1014, QStringLiteral("M_ENABLE")), Chooser(1015, QStringLiteral("M_DISABLE")),
                                                        Chooser(1016, QStringLiteral("M_STOP"))});
    QCheckBox* eds[4];
    QWidget* edsBox = axisBox("CBox_AxisEnDisStop_M", eds);
    CBox_AxisEnDisStop_M1 = eds[0], CBox_AxisEnDisStop_M2 = eds[1], CBox_AxisEnDisStop_M3 = eds[2], CBox_AxisEnDisStop_M4 = eds[3];
    w.Row(Cb_Reg_MX_EnDisStop, nullptr, edsBox, writeButton(QStringLiteral("Btn_W_EnDisStop"), true),
          readButton(QStringLiteral("Btn_R_EnDisStop"), false));
    w.Stretch();
    left->addWidget(words, 1);

    // User registers
    auto* user = new QGroupBox(QStringLiteral("Rejestry uzytkownika"), this);
    auto* ug = new QGridLayout(user);
    ug->setVerticalSpacing(2);
    Edit_Reg_User = edit("Edit_Reg_User");
    Cb_UserRegTYPE = combo("Cb_UserRegTYPE", {QStringLiteral("WORD (16-bit)"), QStringLiteral("DINT (32-bit)"), QStringLiteral("REAL (32-bit)")});
    Edit_Val_UserReg = edit("Edit_Val_UserReg");
    // The filter limits what can be typed; the text is still parsed and checked when a button is
    // clicked.
    InstallNumericKeyFilter(Edit_Reg_User);
    InstallNumericKeyFilter(Edit_Val_UserReg);
    captioned(ug, {QStringLiteral("Adres (0..1000)"), QStringLiteral("Typ wartości"), QStringLiteral("Wartość")},
              {Edit_Reg_User, Cb_UserRegTYPE, Edit_Val_UserReg, writeButton(QStringLiteral("Btn_W_USER_REG"), true),
               readButton(QStringLiteral("Btn_R_USER_REG"), true)});
    ug->setColumnStretch(2, 1);
    left->addWidget(user);

    // DINT/REAL registers
    auto* dwords = new QGroupBox(QStringLiteral("Rejestry DINT/REAL (32-bit)"), this);
    RowGrid d(dwords, {QStringLiteral("Adres"), QStringLiteral("Nazwa"), QStringLiteral("Wartość (REAL/ DINT)"),
                       QStringLiteral("Zapis (0x10)"), QStringLiteral("Odczyt (0x03)")});
    for (const Family& f : kFamilies) {
        // The section notes hang on the base address of the first family of each section, so
        // changing a base or the order of the table affects them as well.
        switch (f.base) {
        case 1020:
            d.Note(QStringLiteral("Pozycja aktualna (POS) i prędkość aktualna (VEL)"),
                   helpButton("Btn_HELP_POS_VEL_ACT", &TFMain::Btn_HELP_POS_VEL_ACTClick));
            break;
        case 1036:
            d.Note(QStringLiteral("Parametry ruchu (ACC - przyspieszenie, DEC - zwolenienie, VMAX - prędkość maks. dla pozycji)"),
                   helpButton("Btn_HELP_ACC_DEC_VMAX", &TFMain::Btn_HELP_ACC_DEC_VMAXClick));
            break;
        case 1060:
            d.Note(QStringLiteral("Wartości sterujące (HOME - bazowanie, VEL - prędkość zadana, POS- pozycja zadana)"),
                   helpButton("Btn_HELP_MOTION", &TFMain::Btn_HELP_MOTIONClick));
            d.Note(QStringLiteral("Dla trybu sterowania (rejestr 1004 AXIS_CTRL_MODE) = DIRECT ruch następuje zaraz po zapisie"));
            break;
        case 1100:
            d.Note(QStringLiteral("Odczyt wartości z enkoderów (IMP - impulsy, XPOS - impulsy przeliczone na obroty napędu)"),
                   helpButton("Btn_HELP_ENCODER", &TFMain::Btn_HELP_ENCODERClick));
            break;
        default: break;
        }
        QStringList items;
        for (int i = 0; i < 4; ++i)
            items << Chooser(f.base + 2 * i, QString::fromLatin1(f.pattern).arg(i + 1));
        QComboBox* reg = combo(f.regName, items);
        QLineEdit* value = edit(f.valueName);
        // Stored through the table's pointers; from here on the handlers reach the chooser and the
        // edit by the same entry.
        this->*f.reg = reg;
        this->*f.value = value;
        // "Btn_R_" has six characters, so for a read-only family mid(6) turns "Btn_R_MX_VEL_ACT"
        // into "Btn_W_MX_VEL_ACT".
        const QString read = QLatin1String(f.read);
        // A read-only row has a disabled write button in its place.
        const QString writeName = f.write ? QString::fromLatin1(f.write) : QStringLiteral("Btn_W_") + read.mid(6);
        d.Row(reg, nullptr, value, writeButton(writeName, f.write != nullptr), readButton(read, true));
    }
    d.Stretch();
    middle->addWidget(dwords, 1);
    main->addLayout(middle, 1);

    // Monitor, response fields and help
    auto* bottom = new QHBoxLayout;
    auto* mon = new QVBoxLayout;
    DataPreview = new QTextEdit(this);
    DataPreview->setObjectName(QStringLiteral("DataPreview"));
    DataPreview->setReadOnly(true);
    DataPreview->setLineWrapMode(QTextEdit::NoWrap);
    DataPreview->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont mono(QStringLiteral("Courier New"));
    mono.setStyleHint(QFont::Monospace);
    mono.setFamilies({QStringLiteral("Courier New"), QFontDatabase::systemFont(QFontDatabase::FixedFont).family()});
    DataPreview->setFont(mono);
    // Once the limit is reached Qt drops the oldest lines, so a long cyclic read does not make the
    // document grow without end.
    DataPreview->document()->setMaximumBlockCount(kMonitorLines);
    mon->addWidget(DataPreview, 1);
    auto* switches = new QHBoxLayout;
    Cb_TxPreview = new QCheckBox(QStringLiteral("Podgląd TX"), this);
    Cb_TxPreview->setObjectName(QStringLiteral("Cb_TxPreview"));
    Cb_TxPreview->setChecked(true);
    Cb_RxPreview = new QCheckBox(QStringLiteral("Podgląd RX"), this);
    Cb_RxPreview->setObjectName(QStringLiteral("Cb_RxPreview"));
    Cb_RxPreview->setChecked(true);
    ButtonClear = new QPushButton(QStringLiteral("Wyczysc"), this);
    ButtonClear->setObjectName(QStringLiteral("ButtonClear"));
    connect(ButtonClear, &QPushButton::clicked, this, [this] { ButtonClearClick(); });
    switches->addWidget(Cb_TxPreview);
    switches->addWidget(Cb_RxPreview);
    switches->addStretch(1);
    switches->addWidget(ButtonClear);
    mon->addLayout(switches);
    auto* fields = new QGridLayout;
    EditRcvFunction = edit("EditRcvFunction");
    EditErrorCode = edit("EditErrorCode");
    EditRcvData = edit("EditRcvData");
    for (QLineEdit* e : {EditRcvFunction, EditErrorCode, EditRcvData})
        e->setReadOnly(true);
    SetWidgetColor(EditRcvFunction, kClSkyBlue);
    SetWidgetColor(EditRcvData, kClSkyBlue);
    SetWidgetColor(EditErrorCode, kCl3DLight);
    EditRcvFunction->setMaximumWidth(70);
    captioned(fields, {QStringLiteral("Funkcja"), QStringLiteral("Status odpowiedzi"), QStringLiteral("Dane [hex]")},
              {EditRcvFunction, EditErrorCode, EditRcvData});
    fields->setColumnStretch(1, 2);
    fields->setColumnStretch(2, 2);
    mon->addLayout(fields);
    bottom->addLayout(mon, 3);
    auto* info = new QVBoxLayout;
    info->addWidget(label(QStringLiteral("Info")));
    Help = new QTextEdit(this);
    Help->setObjectName(QStringLiteral("Help"));
    Help->setReadOnly(true);
    Help->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    info->addWidget(Help, 1);
    bottom->addLayout(info, 2);
    auto* bottomBox = new QWidget(this);
    bottomBox->setLayout(bottom);
    bottom->setContentsMargins(0, 0, 0, 0);
    bottomBox->setMinimumHeight(190);
    main->addWidget(bottomBox);

    // Status bar
    Panel1 = statusBar();
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Label_StatusBar = new QLabel(this);
    Label_StatusBar->setObjectName(QStringLiteral("Label_StatusBar"));
    Label_StatusBar->setMinimumWidth(160);
    Panel1->addWidget(Label_StatusBar);
    auto counter = [this](const QString& caption, const char* name) {
        Panel1->addWidget(new QLabel(caption, this));
        auto* l = new QLabel(QStringLiteral("0"), this);
        l->setObjectName(QLatin1String(name));
        l->setMinimumWidth(40);
        Panel1->addWidget(l);
        return l;
    };
    Label_TxFreq = counter(QStringLiteral("Tx:"), "Label_TxFreq");
    Label_RxFreq = counter(QStringLiteral("Rx:"), "Label_RxFreq");
    Label_RxOKFreq = counter(QStringLiteral("Rx OK:"), "Label_RxOKFreq");

    // Timers
    auto timer = [this](const char* name, int ms, void (TFMain::*handler)()) {
        // The timer is only set up here. It starts in FormCreate(), when the objects its handler
        // uses exist.
        auto* t = new QTimer(this);
        t->setObjectName(QLatin1String(name));
        t->setInterval(ms);
        connect(t, &QTimer::timeout, this, [this, handler] { (this->*handler)(); });
        return t;
    };
    DisplayTimer = timer("DisplayTimer", 25, &TFMain::DisplayTimerTimer);
    FpsTimer = timer("FpsTimer", 1000, &TFMain::FpsTimerTimer);
    BlinkTimer = timer("BlinkTimer", 1000, &TFMain::BlinkTimerTimer);

    // Sets the first link state; it needs both Edit_Status and Label_StatusBar, hence its place
    // after them.
    ShowDisconnected();
    resize(1180, 900);
}

// ---------------------------------------------------------------------------------------
// Link states

void TFMain::ShowConnected()
{
    // The three link state methods each set the status bar, the status edit and its colour, so
    // they may follow one another in any order with nothing left over from the state before.
    Label_StatusBar->setText(QStringLiteral("Połączony"));
    SetText(Edit_Status, QStringLiteral("Połaczony"));
    SetWidgetColor(Edit_Status, uint32_t(clOk));
}

void TFMain::ShowDisconnected()
{
    Label_StatusBar->setText(QStringLiteral("Rozłączony"));
    SetText(Edit_Status, QStringLiteral("Rozłączony"));
    SetWidgetColor(Edit_Status, uint32_t(clError));
}

void TFMain::ShowNoDevice()
{
    Label_StatusBar->setText(QStringLiteral("Brak urządzenia"));
    SetText(Edit_Status, QStringLiteral("Brak urządzenia"));
    SetWidgetColor(Edit_Status, uint32_t(clError));
}

// ---------------------------------------------------------------------------------------
// Requests

uint8_t TFMain::SlaveAddress() const { return uint8_t(StrToIntDef(Cb_SlaveAddr->currentText(), 1)); }

// Without a choice (a read brought a value off the list) the data type counts as REAL.
bool TFMain::DintSelected() const { return Cb_Val_DATA_TYPE->currentIndex() == 1; }

bool TFMain::UserRegisterAddress(int& address)
{
    const QString text = Edit_Reg_User->text();
    // Text that is not a number brings up a message and leaves the edit's colour alone; a number
    // out of range is marked and reported below. In that second case `address` already holds the
    // bad number, so callers must go by the result.
    if (!TryStrToInt(text, address)) {
        TApplication::ShowException(QStringLiteral("'%1' is not a valid integer value").arg(text).toLocal8Bit().constData());
        return false;
    }
    if (address < kUserRegMin || address > kUserRegMax) {
        SetWidgetColor(Edit_Reg_User, uint32_t(clError));
        AppMessageBox(QString::fromUtf8(kParamErrorText), QString::fromUtf8(kParamErrorCaption), MB_OK | MB_ICONWARNING, Edit_Reg_User);
        return false;
    }
    ResetWidgetColor(Edit_Reg_User);
    return true;
}

void TFMain::Btn_RegWrite_Click(QObject* Sender)
{
    // Stops the cyclic reads so that they do not mix with the write. They stay stopped after it;
    // Btn_RegRead_Click switches the timer on again when cyclic reading is ticked.
    SwitchOff(*DisplayTimer);
    // Clears the status of the previous answer, so that an old result is not taken for the result
    // of this write.
    EditErrorCode->setText(QStringLiteral("---"));
    SetWidgetColor(EditErrorCode, kClNoStatus);
    const QString name = Sender ? Sender->objectName() : QString();
    const uint8_t slave = SlaveAddress();

    for (const WordRow& r : kWordRows) {
        if (name != QStringLiteral("Btn_W_%1").arg(QLatin1String(r.name)))
            continue;
        QComboBox* c = this->*r.combo;
        // A combo can be without a choice because ShowRegisterValue sets -1 for a value it has no
        // item for. Cast to 16 bits, -1 would go out as 65535.
        if (c->currentIndex() < 0) {
            SetWidgetColor(c, uint32_t(clError)); // nothing to write: the value is off the list
            return;
        }
        // The index is the register value: START is item 1 of PROGRAM_CTRL, so 1 is written to
        // 1003.
        Modbus->WriteRegister(slave, r.address, uint16_t(c->currentIndex()));
        return;
    }
    if (name == QLatin1String("Btn_W_AXIS_TRIG")) {
        const int mask = Mask(CBox_AxisTrigM1, CBox_AxisTrigM2, CBox_AxisTrigM3, CBox_AxisTrigM4);
        // The chooser gives the register and the boxes give its value: the third item with M1 and
        // M3 ticked writes 5 to 1007. Without a choice max() falls back to the first item.
        Modbus->WriteRegister(slave, uint16_t(1005 + std::max(0, Cb_Reg_AxisTrigs->currentIndex())), uint16_t(mask));
        return;
    }
    if (name == QLatin1String("Btn_W_EnDisStop")) {
        const int mask = Mask(CBox_AxisEnDisStop_M1, CBox_AxisEnDisStop_M2, CBox_AxisEnDisStop_M3, CBox_AxisEnDisStop_M4);
        // Same scheme from 1014: the second item, M_DISABLE, writes the mask to 1015.
        Modbus->WriteRegister(slave, uint16_t(1014 + std::max(0, Cb_Reg_MX_EnDisStop->currentIndex())), uint16_t(mask));
        return;
    }
    // Sends nothing when the edit fails its check. The limits are passed in opposite orders: lower
    // then upper to CheckIntEdit, upper then lower to EditToFloat.
    auto write32 = [&](uint16_t address, QLineEdit* edit, bool dint) {
        if (dint) {
            int v = 0;
            if (CheckIntEdit(edit, v, -kValueLimit, kValueLimit))
                Modbus->WriteDInt(slave, address, v);
        } else {
            float v = 0;
            if (EditToFloat(edit, v, float(kValueLimit), -float(kValueLimit)))
                Modbus->WriteReal(slave, address, FloatBits(v));
        }
    };
    for (const Family& f : kFamilies) {
        // Read-only families have no write name and must be passed over before the comparison.
        if (!f.write || name != QLatin1String(f.write))
            continue;
        // With the fourth axis chosen for M%1_POS_ABS the address is 1084 + 2 * 3 = 1090.
        const uint16_t address = uint16_t(f.base + 2 * std::max(0, (this->*f.reg)->currentIndex()));
        // For ByDataType the format comes from the combo as it stands in the window, whether or
        // not that choice has been written to the slave; the two have to agree for the value to
        // mean the same on both sides.
        write32(address, this->*f.value, f.kind == ValueKind::Dint || (f.kind == ValueKind::ByDataType && DintSelected()));
        return;
    }
    if (name == QLatin1String("Btn_W_USER_REG")) {
        int address = 0;
        if (!UserRegisterAddress(address))
            return;
        switch (Cb_UserRegTYPE->currentIndex()) {
        case 0: {
            int v = 0;
            // The register takes the low 16 bits, which lets a negative number go out in two's
            // complement: -1 is sent as 65535.
            if (CheckIntEdit(Edit_Val_UserReg, v, -kValueLimit, kValueLimit))
                Modbus->WriteRegister(slave, uint16_t(address), uint16_t(v & 0xFFFF));
            break;
        }
        case 1: write32(uint16_t(address), Edit_Val_UserReg, true); break;
        default: write32(uint16_t(address), Edit_Val_UserReg, false); break;
        }
    }
}

void TFMain::Btn_RegRead_Click(QObject* Sender)
{
    const QString name = Sender ? Sender->objectName() : QString();
    // -1 stands for no request: an unknown sender or a refused user address leaves it so, and the
    // last read stays as it was.
    int address = -1, count = 1;
    for (const WordRow& r : kWordRows)
        if (name == QStringLiteral("Btn_R_%1").arg(QLatin1String(r.name)))
            address = r.address;
    if (name == QLatin1String("Btn_R_M_ALL_STATUS"))
        address = 1009;
    else if (name == QLatin1String("Btn_R_MX_STATUS"))
        address = 1010 + std::max(0, Cb_Reg_MXStatus->currentIndex());
    for (const Family& f : kFamilies)
        if (name == QLatin1String(f.read)) {
            // Two registers are asked for, because one holds just half of a 32-bit value.
            address = f.base + 2 * std::max(0, (this->*f.reg)->currentIndex());
            count = 2;
        }
    if (name == QLatin1String("Btn_R_USER_REG")) {
        int a = 0;
        // A refused address has already been reported to the user, so nothing more is done here.
        if (UserRegisterAddress(a)) {
            address = a;
            count = Cb_UserRegTYPE->currentIndex() == 0 ? 1 : 2;
        }
    }
    if (address >= 0) {
        // Stored before the request goes out: a Modbus read answer does not carry the register
        // address, and ShowRegisterValue places the data by this one.
        LastReadAddress = address;
        LastReadCount = count;
        Modbus->ReadRegisters(SlaveAddress(), uint16_t(address), uint16_t(count));
    }
    // Takes up the cyclic reads that a write stopped, now for the register just chosen.
    if (CB_AutoRead->isChecked())
        SwitchOn(*DisplayTimer);
}

// Repeats the last read while cyclic reading is ticked. A LastReadCount of 0 counts as nothing to
// repeat, and a tick that finds an answer outstanding is skipped, not queued.
void TFMain::DisplayTimerTimer()
{
    // One request at a time on the half-duplex bus: the next goes when this one is done.
    if (!CB_AutoRead->isChecked() || LastReadCount == 0 || Modbus->AwaitingAnswer())
        return;
    Modbus->ReadRegisters(SlaveAddress(), uint16_t(LastReadAddress), uint16_t(LastReadCount));
}

void TFMain::Cb_Reg_AxisTrigsChange()
{
    const int trigger = Cb_Reg_AxisTrigs->currentIndex();
    // In DIRECT mode, index 0, triggers have no part, so nothing is marked. An empty mode combo
    // gives -1 and does not count as DIRECT.
    if (Cb_Val_AXIS_CTRL_MODE->currentIndex() == 0 || trigger < 0 || trigger >= int(std::size(kTriggeredFamily)))
        return;
    // Points the user to the values that the trigger will start: choosing 1007, index 2, marks the
    // M%1_POS_ABS chooser. The next BlinkTimer tick takes the mark away.
    SetWidgetColor(this->*kTriggeredFamily[trigger], kClYellow);
    SwitchOn(*BlinkTimer);
}

void TFMain::ConnectClick()
{
    // An open link is left alone, so a new rate or device takes effect after disconnecting first.
    if (Ftdi->Connected || !FComSettings)
        return;
    const QString rate = FComSettings->Cb_BaudRate->currentText();
    int baud = 0;
    // The rate is the text of the chosen item, not its index, so the items must be plain integers.
    if (!TryStrToInt(rate, baud)) {
        TApplication::ShowException(QStringLiteral("'%1' is not a valid integer value").arg(rate).toLocal8Bit().constData());
        return;
    }
    Ftdi->Open(FComSettings->FTDevName->currentText(), baud);
}

void TFMain::DisconnectClick() { Ftdi->Close(); }

void TFMain::Ustawienia1Click()
{
    if (!FComSettings)
        return;
    FComSettings->show();
    // show() does nothing for a window that is already open; raise() brings it out from behind the
    // others.
    FComSettings->raise();
}

// ---------------------------------------------------------------------------------------
// Responses

bool TFMain::TxPreviewOn() const { return Cb_TxPreview->isChecked(); }
bool TFMain::RxPreviewOn() const { return Cb_RxPreview->isChecked(); }

void TFMain::AppendMonitorLine(const QString& text, uint32_t color)
{
    QScrollBar* bar = DataPreview->verticalScrollBar();
    // Asked before the insertion, because the new line moves the maximum. The view follows new
    // lines only if it stood at the end; a user who has scrolled up keeps the place.
    const bool atEnd = bar->value() == bar->maximum();
    // A cursor of its own on the document leaves the text cursor and selection of the view as they
    // are.
    QTextCursor c(DataPreview->document());
    c.movePosition(QTextCursor::End);
    QTextCharFormat f;
    f.setForeground(ColorFromBGR(color));
    // An empty document already has one block. The first line goes into it, which avoids a blank
    // line at the top.
    if (!DataPreview->document()->isEmpty())
        c.insertBlock();
    c.insertText(text, f);
    if (atEnd)
        bar->setValue(bar->maximum());
}

void TFMain::ShowResponse(const ResponseFields& fields)
{
    SetText(EditRcvFunction, fields.function);
    SetText(EditErrorCode, fields.status);
    SetWidgetColor(EditErrorCode, fields.statusColor);
    SetText(EditRcvData, fields.data);
}

void TFMain::ShowRegisterValue(uint8_t function, uint8_t, const uint8_t* data, int size)
{
    // Answers to other functions, such as the writes 6 and 16, carry no register values to show.
    if (function != 3 && function != 2)
        return;
    // Only bytes that came are decoded: a one-register answer has no 32-bit value.
    const bool has16 = data && size >= 2, has32 = data && size >= 4;
    const uint16_t u16 = has16 ? ReadU16BE(data) : 0;
    const int32_t i32 = has32 ? ReadI32Words(data) : 0;
    const float f32 = has32 ? ReadF32Words(data) : 0.0f;
    const QChar dp = UserDecimalPoint();
    // Too short an answer leaves the old text in the edit rather than showing the 0 that the
    // variables above hold.
    auto show32 = [&](QLineEdit* e, bool dint) {
        if (has32)
            SetText(e, dint ? QString::number(i32) : FormatRealValue(f32, dp));
    };

    // As unsigned, a negative address becomes a very large number that matches no table entry, so
    // nothing is shown for it.
    const unsigned address = unsigned(LastReadAddress);
    if (address >= 1000) {
        for (const WordRow& r : kWordRows)
            if (address == r.address && has16) {
                QComboBox* c = this->*r.combo;
                // -1 empties the combo for a value without an item, for example 5 in DATA_TYPE
                // with its two items. Btn_RegWrite_Click then refuses to write until the user
                // chooses.
                c->setCurrentIndex(u16 < c->count() ? int(u16) : -1);
                return;
            }
        if (address == 1009 || (address >= 1010 && address <= 1013)) {
            // The four axis registers 1010 to 1013 share one edit; it shows the axis last read.
            if (has16)
                SetText(address == 1009 ? Edit_Val_MALL_Status : Edit_Val_MX_Status, QString::number(u16));
            return;
        }
        // The offset must be 0, 2, 4 or 6, one per axis: 1040 belongs to base 1036, while 1037,
        // the second half of a value, matches nothing. The four axes of a family share the edit.
        for (const Family& f : kFamilies)
            if (address >= f.base && address <= unsigned(f.base + 6) && (address - f.base) % 2 == 0) {
                show32(this->*f.value, f.kind == ValueKind::Dint || (f.kind == ValueKind::ByDataType && DintSelected()));
                return;
            }
        return;
    }
    // A user register: the address now in the edit is the one read from here on.
    int user = 0;
    // The edit may have been changed since the request; if it holds no valid address now, the
    // answer is dropped without a message, as this can run many times a second.
    if (!TryStrToInt(Edit_Reg_User->text(), user) || user < kUserRegMin || user > kUserRegMax)
        return;
    LastReadAddress = user;
    // The type chosen now decides the format. If it was changed from WORD to a 32-bit type after
    // the request, the two bytes that come are not enough and show32 shows nothing.
    switch (Cb_UserRegTYPE->currentIndex()) {
    case 0:
        if (has16)
            SetText(Edit_Val_UserReg, QString::number(u16));
        break;
    case 1: show32(Edit_Val_UserReg, true); break;
    default: show32(Edit_Val_UserReg, false); break;
    }
}

void TFMain::FpsTimerTimer()
{
    Label_TxFreq->setText(QString::number(Ftdi->TxCount));
    // exchange() reads and zeroes in one step, so a count that arrives in between goes into the
    // next interval instead of being lost. The timer runs at 1000 ms, which makes the numbers
    // rates per second.
    Label_RxFreq->setText(QString::number(Ftdi->RxCount.exchange(0)));
    Label_RxOKFreq->setText(QString::number(Ftdi->RxOkCount));
    Ftdi->TxCount = 0;
    Ftdi->RxOkCount = 0;
}

void TFMain::BlinkTimerTimer()
{
    // These are the four choosers in kTriggeredFamily. The colour is reset whether or not one was
    // marked, so a family added there needs to be added here, or its mark would stay.
    for (QComboBox* c : {Cb_Reg_MX_PABS, Cb_Reg_MX_PREL, Cb_Reg_MX_VABS, Cb_Reg_MX_VREL})
        ResetWidgetColor(c);
}

void TFMain::ButtonClearClick() { DataPreview->clear(); }

// ---------------------------------------------------------------------------------------
// Register help

void TFMain::ShowHelp(const QString& button) { Help->setPlainText(RegisterHelpText(button).join(QLatin1Char('\n'))); }

// The string is the object name that BuildUi gives the button, and it is the key by which
// RegisterHelpText() is asked for the text; keep the two alike when renaming a button.
void TFMain::Btn_HELP_DATA_TYPEClick() { ShowHelp(QStringLiteral("Btn_HELP_DATA_TYPE")); }
void TFMain::Btn_PROG_CTRLClick() { ShowHelp(QStringLiteral("Btn_PROG_CTRL")); }
void TFMain::Btn_HELP_AXIS_CTRL_MODEClick() { ShowHelp(QStringLiteral("Btn_HELP_AXIS_CTRL_MODE")); }
void TFMain::Btn_HELP_STATUSClick() { ShowHelp(QStringLiteral("Btn_HELP_STATUS")); }
void TFMain::Btn_HELP_POS_VEL_ACTClick() { ShowHelp(QStringLiteral("Btn_HELP_POS_VEL_ACT")); }
void TFMain::Btn_HELP_ACC_DEC_VMAXClick() { ShowHelp(QStringLiteral("Btn_HELP_ACC_DEC_VMAX")); }
void TFMain::Btn_HELP_MOTIONClick() { ShowHelp(QStringLiteral("Btn_HELP_MOTION")); }
void TFMain::Btn_HELP_ENCODERClick() { ShowHelp(QStringLiteral("Btn_HELP_ENCODER")); }

} // namespace tester
