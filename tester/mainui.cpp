// The register tester's main window: its controls and layout.
#include "tester/tfmain.h"

#include "platform/editfields.h"
#include "common/numtext.h"
#include "platform/colors.h"
#include "platform/texttable.h"
#include "tester/framemonitor.h"
#include "tester/mainrows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QStyle>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>

namespace tester {
using namespace rows;

namespace {
// The register a chooser stands at: "1020      M1_POS_ACT" gives "M1_POS_ACT".
QString ChosenRegister(const QComboBox* chooser) { return chooser->currentText().section(QLatin1Char(' '), -1); }

// A chooser's row has no name label: its other controls are named after the register chosen,
// for a screen reader would take the title of the group around them otherwise.
void NameAfterChooser(QComboBox* chooser, const std::function<void(const QString&)>& name)
{
    // The signal reports later changes and not the present text, so the first name is set by hand.
    // The connection keeps its own copy of the function for as long as the chooser lives; whatever
    // the function captured has to stay valid that long.
    name(ChosenRegister(chooser));
    QObject::connect(chooser, &QComboBox::currentTextChanged, chooser,
                     [chooser, name] { name(ChosenRegister(chooser)); });
}

// Rows of a register group: address, name, value, write and read columns, help buttons
// on the right of the grey section notes.
class RowGrid {
public:
    // The layout is installed on the box and belongs to it, so a RowGrid is just a builder: it can
    // go out of scope once the rows are in. The headings take grid row 0.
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
        // The value column takes the spare width, which leaves addresses, names and buttons at
        // their natural size.
        grid_->setColumnStretch(2, 1);
    }
    // A note spans the five headed columns and puts its help button in a sixth one that has no
    // heading, so the buttons line up without taking width from the rows.
    void Note(const QString& text, QWidget* help = nullptr)
    {
        // Created without a parent: adding it to a layout that is already installed makes the box
        // its owner.
        auto* l = new QLabel(text);
        l->setWordWrap(true);
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, QColor(128, 128, 128));
        l->setPalette(p);
        grid_->addWidget(l, row_, 0, 1, 5);
        if (help) {
            // A screen reader names the button by the section it explains.
            help->setAccessibleName(QStringLiteral("Pomoc: ") + text);
            grid_->addWidget(help, row_, 5, Qt::AlignRight);
        }
        ++row_;
    }
    // `name` null: the first widget is a chooser that covers address and name.
    void Row(QWidget* first, QWidget* name, QWidget* value, QPushButton* write, QPushButton* read)
    {
        // The buttons are announced with the register they act on: "Zapisz M1_POS_ACT".
        auto nameButtons = [write, read](const QString& reg) {
            // Both pointers are used unchecked, so a row without a write or read action has to
            // pass a disabled button and not null. They are captured by value because the function
            // may outlive this call in the chooser's connection.
            for (QPushButton* b : {write, read})
                b->setAccessibleName(b->text() + QLatin1Char(' ') + reg);
        };
        // A fixed register has a label whose text names the buttons once. A chooser row has to
        // rename them at each change of the choice, or a screen reader would go on announcing the
        // previous register.
        if (name) {
            grid_->addWidget(first, row_, 0);
            grid_->addWidget(name, row_, 1);
            // The value is announced by the register's name.
            if (auto* label = qobject_cast<QLabel*>(name)) {
                label->setBuddy(value);
                nameButtons(label->text());
            }
        } else {
            // The chooser's text already holds address and name, so it spans both columns and the
            // value stays in column 2 for either kind of row.
            grid_->addWidget(first, row_, 0, 1, 2);
            if (auto* chooser = qobject_cast<QComboBox*>(first))
                NameAfterChooser(chooser, nameButtons);
        }
        grid_->addWidget(value, row_, 2);
        grid_->addWidget(write, row_, 3);
        grid_->addWidget(read, row_, 4);
        ++row_;
    }
    // Call it after the last row, when row_ is the first empty one: that row then soaks up the
    // spare height and the rows above stay packed together.
    void Stretch() { grid_->setRowStretch(row_, 1); }

private:
    QGridLayout* grid_;
    // The next free grid row; it starts below the headings, and Note and Row each move it on by
    // one.
    int row_ = 1;
};
} // namespace

// Looks a button up by the object name given in BuildUi, so renaming one there breaks its lookup
// without a compile error. An unknown name gives null, and so does a help button's name, because
// those are QToolButtons.
QPushButton* TFMain::Button(const QString& name) const { return findChild<QPushButton*>(name); }

// Creates the controls through local factory functions, which set the object name and leave the
// placing to the caller. The order matters: members are assigned along the way, and later steps
// use them, such as the loop over kWordRows, the wheel filter on the register combos and the final
// ShowDisconnected.
void TFMain::BuildUi()
{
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
        // Items and index are set before the caller can connect anything, so no slot runs for the
        // starting choice. With an empty item list the index stays at -1.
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
        // Captions go to row 0 and fields to row 1, matched by position, so fields without a
        // caption must come last. The user register row passes three captions for five fields and
        // leaves its two buttons bare.
        for (int i = 0; i < fields.size(); ++i) {
            if (i < captions.size()) {
                QLabel* caption = label(captions[i]);
                caption->setBuddy(fields[i]);
                g->addWidget(caption, 0, i);
            }
            g->addWidget(fields[i], 1, i);
        }
    };
    // The clicked button is handed to the handler as its argument, which lets one handler serve
    // many buttons and tell them apart by object name.
    auto registerButton = [this](const QString& text, const QString& name, bool active, void (TFMain::*handler)(QObject*)) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setEnabled(active);
        // An inactive button gets no connection at all, so enabling it later would not be enough
        // to make it act. It still fills its column and can be found by name.
        if (active)
            connect(b, &QPushButton::clicked, this, [this, b, handler] { (this->*handler)(b); });
        return b;
    };
    // This function and readButton refer to locals of BuildUi, so neither may be stored or
    // connected for use after it returns.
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
    // Fills the caller's array, which must have room for four pointers. Index i is axis i + 1, and
    // that number also ends the object name, so index 2 with the prefix CBox_AxisTrigM becomes
    // CBox_AxisTrigM3.
    auto axisBox = [this](const char* prefix, QCheckBox** boxes) {
        auto* g = new QGroupBox(QStringLiteral("Axis (M)"), this);
        // Its own title, not that of the register group around it.
        g->setAccessibleName(g->title());
        auto* h = new QHBoxLayout(g);
        h->setContentsMargins(4, 0, 4, 0);
        for (int i = 0; i < 4; ++i) {
            boxes[i] = new QCheckBox(QString::number(i + 1), g);
            boxes[i]->setObjectName(QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(i + 1));
            h->addWidget(boxes[i]);
        }
        return g;
    };
    // The two masks are told apart by the register they go to: "Axis (M) 1, M_ENABLE".
    auto axisNames = [](QWidget* group, QCheckBox** boxes) {
        // The cast is unchecked: the group has to be one made by axisBox.
        const QString title = static_cast<QGroupBox*>(group)->title();
        // The pointers are copied into a list because the callers' arrays live on the stack of
        // BuildUi, while the returned function stays in the chooser's connection.
        QList<QCheckBox*> list(boxes, boxes + 4);
        return [title, list](const QString& reg) {
            for (int i = 0; i < list.size(); ++i)
                list[i]->setAccessibleName(QStringLiteral("%1 %2, %3").arg(title).arg(i + 1).arg(reg));
        };
    };

    // Top line
    auto* top = new QHBoxLayout;
    QLabel* statusCaption = label(QStringLiteral("Stan połączenia:"));
    top->addWidget(statusCaption);
    Edit_Status = edit("Edit_Status", QString());
    statusCaption->setBuddy(Edit_Status);
    Edit_Status->setReadOnly(true);
    Edit_Status->setMaximumWidth(150);
    top->addWidget(Edit_Status);
    top->addSpacing(24);
    QLabel* slaveCaption = label(QStringLiteral("Adres slave TQ5271:"));
    top->addWidget(slaveCaption);
    Cb_SlaveAddr = combo("Cb_SlaveAddr", {});
    slaveCaption->setBuddy(Cb_SlaveAddr);
    Cb_SlaveAddr->setMinimumWidth(60);
    // Filling the empty list counts as a change as well: its first item becomes the current one,
    // so unless signals are blocked the slot runs before the user has chosen anything.
    connect(Cb_SlaveAddr, &QComboBox::currentTextChanged, this, [this] { SlaveAddressChanged(); });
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
    // Nine items from 0 to 8, where the index equals the bank number shown. The register takes the
    // index, so the list must start at 0 and have no gaps.
    for (int i = 0; i <= 8; ++i)
        banks << QString::number(i);
    // The order of the items is part of the protocol in this and the next combos, as the index is
    // the register's value: REAL is 0 and DINT is 1. Inserting an item in the middle would change
    // what the later ones write.
    Cb_Val_DATA_TYPE = combo("Cb_Val_DATA_TYPE", {QStringLiteral("REAL (jednostki)"), QStringLiteral("DINT (impulsy)")});
    Cb_Val_PROG_BANK_SEL = combo("Cb_Val_PROG_BANK_SEL", banks);
    Cb_Val_POS_BANK_SEL = combo("Cb_Val_POS_BANK_SEL", banks);
    Cb_Val_PROGRAM_CTRL = combo("Cb_Val_PROGRAM_CTRL", {QStringLiteral("STOP"), QStringLiteral("START"), QStringLiteral("PAUSE")});
    // The blank third item is a real choice with index 2, distinct from the state without a
    // choice, which is index -1.
    Cb_Val_AXIS_CTRL_MODE = combo("Cb_Val_AXIS_CTRL_MODE", {QStringLiteral("DIRECT"), QStringLiteral("TRIGGER"), QString()});
    // Without a choice (a read brought a value off the list) the data type counts as REAL.
    connect(Cb_Val_DATA_TYPE, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int i) { dintSelected_ = i == 1; });
    for (const WordRow& r : kWordRows) {
        QComboBox* c = this->*r.combo;
        // A section's note goes in just before the row that opens the section, recognised by its
        // address. Rows 1002 and 1003 match nothing and fall under the note of 1001. Changing one
        // of these addresses in kWordRows would drop the note and its help button silently.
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
            // Clearing the combo reports -1, which has to leave the colour alone: otherwise a mark
            // set before the clearing would be wiped by it.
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
    connect(Cb_Reg_AxisTrigs, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { Cb_Reg_AxisTrigsChange(); });
    QCheckBox* trig[4];
    QWidget* trigBox = axisBox("CBox_AxisTrigM", trig);
    // The members and the array hold the same four boxes; the array is needed just for building
    // and naming them.
    CBox_AxisTrigM1 = trig[0], CBox_AxisTrigM2 = trig[1], CBox_AxisTrigM3 = trig[2], CBox_AxisTrigM4 = trig[3];
    NameAfterChooser(Cb_Reg_AxisTrigs, axisNames(trigBox, trig));
    // The mask box takes the place of the value field. Reading is not offered for the trigger
    // registers, so the read button is there, disabled, to complete the row.
    w.Row(Cb_Reg_AxisTrigs, nullptr, trigBox, writeButton(QStringLiteral("Btn_W_AXIS_TRIG"), true),
          readButton(QStringLiteral("Btn_R_AXIS_TRIG"), false));
    // Row names the buttons and the function above names the boxes, which leaves the chooser
    // itself to be named here.
    SetAnnouncedName(Cb_Reg_AxisTrigs, QStringLiteral("Rejestr AXI_..._TRIG"));

    w.Note(QStringLiteral("Rejestry statusowe napędów"), helpButton("Btn_HELP_STATUS", &TFMain::Btn_HELP_STATUSClick));
    Edit_Val_MALL_Status = edit("Edit_Val_MALL_Status");
    w.Row(label(QStringLiteral("1009")), label(QStringLiteral("M_ALL_STATUS")), Edit_Val_MALL_Status,
          writeButton(QStringLiteral("Btn_W_M_ALL_STATUS"), false), readButton(QStringLiteral("Btn_R_M_ALL_STATUS"), true));
    QStringList status;
    // These are 16-bit registers, so the axes are one address apart, unlike the 32-bit families:
    // 1010 to 1013, followed directly by M_ENABLE at 1014.
    for (int i = 0; i < 4; ++i)
        status << Chooser(1010 + i, QStringLiteral("M%1_STATUS").arg(i + 1));
    Cb_Reg_MXStatus = combo("Cb_Reg_MXStatus", status);
    Edit_Val_MX_Status = edit("Edit_Val_MX_Status");
    NameAfterChooser(Cb_Reg_MXStatus, [e = Edit_Val_MX_Status](const QString& reg) { e->setAccessibleName(reg); });
    w.Row(Cb_Reg_MXStatus, nullptr, Edit_Val_MX_Status, writeButton(QStringLiteral("Btn_W_MX_STATUS"), false),
          readButton(QStringLiteral("Btn_R_MX_STATUS"), true));
    SetAnnouncedName(Cb_Reg_MXStatus, QStringLiteral("Rejestr MX_STATUS"));
    Cb_Reg_MX_EnDisStop = combo("Cb_Reg_MX_EnDisStop", {Chooser(1014, QStringLiteral("M_ENABLE")), Chooser(1015, QStringLiteral("M_DISABLE")),
                                                        Chooser(1016, QStringLiteral("M_STOP"))});
    QCheckBox* eds[4];
    QWidget* edsBox = axisBox("CBox_AxisEnDisStop_M", eds);
    CBox_AxisEnDisStop_M1 = eds[0], CBox_AxisEnDisStop_M2 = eds[1], CBox_AxisEnDisStop_M3 = eds[2], CBox_AxisEnDisStop_M4 = eds[3];
    NameAfterChooser(Cb_Reg_MX_EnDisStop, axisNames(edsBox, eds));
    w.Row(Cb_Reg_MX_EnDisStop, nullptr, edsBox, writeButton(QStringLiteral("Btn_W_EnDisStop"), true),
          readButton(QStringLiteral("Btn_R_EnDisStop"), false));
    SetAnnouncedName(Cb_Reg_MX_EnDisStop, QStringLiteral("Rejestr M_ENABLE/M_DISABLE/M_STOP"));
    w.Stretch();
    // The stretch gives spare height to this group, while the user registers below keep their
    // natural height.
    left->addWidget(words, 1);

    // User registers
    auto* user = new QGroupBox(QStringLiteral("Rejestry uzytkownika"), this);
    auto* ug = new QGridLayout(user);
    ug->setVerticalSpacing(2);
    Edit_Reg_User = edit("Edit_Reg_User");
    Cb_UserRegTYPE = combo("Cb_UserRegTYPE", {QStringLiteral("WORD (16-bit)"), QStringLiteral("DINT (32-bit)"), QStringLiteral("REAL (32-bit)")});
    Edit_Val_UserReg = edit("Edit_Val_UserReg");
    // No typed character of a number is dropped: the value check judges the whole text.
    InstallCharFilter(Edit_Reg_User, &NumberKeyFilter);
    InstallCharFilter(Edit_Val_UserReg, &NumberKeyFilter);
    // The order counts: the layout call below takes entry 0 as the write button and entry 1 as the
    // read button.
    QPushButton* userButtons[] = {writeButton(QStringLiteral("Btn_W_USER_REG"), true),
                                  readButton(QStringLiteral("Btn_R_USER_REG"), true)};
    for (QPushButton* b : userButtons)
        b->setAccessibleName(b->text() + QStringLiteral(" rejestr użytkownika"));
    captioned(ug, {QStringLiteral("Adres (0..1000)"), QStringLiteral("Typ wartości"), QStringLiteral("Wartość")},
              {Edit_Reg_User, Cb_UserRegTYPE, Edit_Val_UserReg, userButtons[0], userButtons[1]});
    ug->setColumnStretch(2, 1);
    left->addWidget(user);

    // DINT/REAL registers
    auto* dwords = new QGroupBox(QStringLiteral("Rejestry DINT/REAL (32-bit)"), this);
    RowGrid d(dwords, {QStringLiteral("Adres"), QStringLiteral("Nazwa"), QStringLiteral("Wartość (REAL/ DINT)"),
                       QStringLiteral("Zapis (0x10)"), QStringLiteral("Odczyt (0x03)")});
    for (const Family& f : kFamilies) {
        // A note is placed ahead of the first family of its section. Bases that open no section,
        // such as 1028 after 1020, take the default branch and add just their row.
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
        // The item index is the axis less one, so an address follows from the choice as base + 2 *
        // index: base 1060 offers 1060, 1062, 1064 and 1066.
        for (int i = 0; i < 4; ++i)
            items << Chooser(f.base + 2 * i, QString::fromLatin1(f.pattern).arg(i + 1));
        QComboBox* reg = combo(f.regName, items);
        QLineEdit* value = edit(f.valueName);
        // Stores the new controls in the members named by the table; from here on code can reach
        // them through the same entry or by the member's own name.
        this->*f.reg = reg;
        this->*f.value = value;
        NameAfterChooser(reg, [value](const QString& r) { value->setAccessibleName(r); });
        // Where the table has no write name, one is made by cutting the six characters of "Btn_R_"
        // off the read name: Btn_R_MX_VEL_ACT becomes Btn_W_MX_VEL_ACT. A read name must therefore
        // keep that prefix length.
        const QString read = QLatin1String(f.read);
        // A read-only row has a disabled write button in its place.
        const QString writeName = f.write ? QString::fromLatin1(f.write) : QStringLiteral("Btn_W_") + read.mid(6);
        d.Row(reg, nullptr, value, writeButton(writeName, f.write != nullptr), readButton(read, true));
        // A chooser is announced by the registers it offers: "Rejestr MX_POS_ACT".
        SetAnnouncedName(reg, QStringLiteral("Rejestr ") + QString::fromLatin1(f.pattern).arg(QLatin1Char('X')));
    }
    d.Stretch();
    middle->addWidget(dwords, 1);
    // The register area scrolls when the window is smaller than it: every control stays
    // whole and reachable on a small screen.
    auto* registers = new QWidget(this);
    registers->setObjectName(QStringLiteral("RegisterArea"));
    // ArrangeRegisterGroups adds up the widths of the groups and the spacing but no margins, so
    // its sum is right only while these are zero.
    middle->setContentsMargins(0, 0, 0, 0);
    // Installing the layout also moves the group boxes, created as children of the window, under
    // this widget. The combo search further down depends on that: before this line it would find
    // none.
    registers->setLayout(middle);
    registerScroll_ = new QScrollArea(this);
    registerScroll_->setObjectName(QStringLiteral("RegisterScroll"));
    registerScroll_->setAccessibleName(QStringLiteral("Rejestry"));
    registerScroll_->setFrameShape(QFrame::NoFrame);
    // Lets the register area grow with the view; below the area's minimum size the scroll bars
    // appear instead of the controls being squeezed.
    registerScroll_->setWidgetResizable(true);
    registerScroll_->setWidget(registers);
    // Kept so the groups can be rearranged later. It holds two items, the left column and the
    // 32-bit group, in that order.
    registerGroups_ = middle;
    registerScroll_->installEventFilter(this);
    // A wheel turned to scroll the register list must not change the chooser that happens to
    // pass under the mouse: the next write would go out with that value or to that register.
    for (QComboBox* c : registers->findChildren<QComboBox*>()) {
        // A combo normally takes focus from the wheel too; this policy leaves Tab and click. The
        // slave address combo is outside the register area and keeps the usual behaviour.
        c->setFocusPolicy(Qt::StrongFocus);
        c->installEventFilter(this);
    }
    // The only stretched item in the window's column, so extra height goes to the registers and
    // not to the monitor.
    main->addWidget(registerScroll_, 1);

    // Monitor, response fields and help
    auto* bottom = new QHBoxLayout;
    auto* mon = new QVBoxLayout;
    DataPreview = new TFrameMonitor(kMonitorLines, this);
    DataPreview->setObjectName(QStringLiteral("DataPreview"));
    DataPreview->setAccessibleName(QStringLiteral("Monitor ramek"));
    QFont mono(QStringLiteral("Courier New"));
    mono.setStyleHint(QFont::Monospace);
    // Names a fallback for systems without Courier New: the system's own fixed-width font, so that
    // the hex columns still line up.
    mono.setFamilies({QStringLiteral("Courier New"), QFontDatabase::systemFont(QFontDatabase::FixedFont).family()});
    DataPreview->setFont(mono);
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
    SetStatusColor(kCl3DLight);
    EditRcvFunction->setMaximumWidth(70);
    captioned(fields, {QStringLiteral("Funkcja"), QStringLiteral("Status odpowiedzi"), QStringLiteral("Dane [hex]")},
              {EditRcvFunction, EditErrorCode, EditRcvData});
    // The function field is capped in width, so the response status and the data share the rest
    // equally.
    fields->setColumnStretch(1, 2);
    fields->setColumnStretch(2, 2);
    mon->addLayout(fields);
    bottom->addLayout(mon, 3);
    auto* info = new QVBoxLayout;
    QLabel* infoCaption = label(QStringLiteral("Info"));
    info->addWidget(infoCaption);
    Help = new QTextEdit(this);
    infoCaption->setBuddy(Help);
    Help->setObjectName(QStringLiteral("Help"));
    Help->setReadOnly(true);
    Help->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    info->addWidget(Help, 1);
    bottom->addLayout(info, 2);
    auto* bottomBox = new QWidget(this);
    bottomBox->setLayout(bottom);
    bottom->setContentsMargins(0, 0, 0, 0);
    // This part lies outside the scroll area, so the monitor and help stay in view while the
    // registers scroll; the minimum keeps them usable in a low window.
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
        // The caption label is not kept; the function returns the number label, which is the one
        // to update. Its minimum width keeps the neighbours from shifting as digits are added.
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
        // Sets the interval but does not start the timer, so no handler runs until start() is
        // called on it. The window owns the timer.
        auto* t = new QTimer(this);
        t->setObjectName(QLatin1String(name));
        t->setInterval(ms);
        connect(t, &QTimer::timeout, this, [this, handler] { (this->*handler)(); });
        return t;
    };
    DisplayTimer = timer("DisplayTimer", 25, &TFMain::DisplayTimerTimer);
    FpsTimer = timer("FpsTimer", 1000, &TFMain::FpsTimerTimer);
    BlinkTimer = timer("BlinkTimer", 1000, &TFMain::BlinkTimerTimer);

    // Comes after the controls are built, so that whatever it updates in the window already
    // exists.
    ShowDisconnected();
    // The size that shows everything, within the screen's free area (the window frame
    // is not known before the window is shown; a title bar's height is kept free).
    QSize size(1180, 900);
    // Each dimension is limited on its own: a free area of 1366 by 768 leaves the width at 1180
    // and cuts the height to 768 - 40 = 728. Without a screen the full size is used.
    if (const QScreen* sc = screen())
        size = size.boundedTo(sc->availableGeometry().size() - QSize(0, 40));
    resize(size);
}

} // namespace tester

namespace tester {

// Puts the two register groups side by side when their minimum widths fit and one above the other
// when they do not, so a narrow window needs no sideways scrolling just to reach the second group.
void TFMain::ArrangeRegisterGroups()
{
    // Makes a call during construction harmless. BuildUi sets registerScroll_ before
    // registerGroups_, so once this test passes the scroll area used below exists too.
    if (!registerGroups_ || registerGroups_->count() < 2)
        return;
    // Judged on the whole scroll area less a scroll bar, so that a scroll bar coming or
    // going cannot flip the arrangement back and forth.
    const int room = registerScroll_->width() - style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // One spacing is enough because there are two items. With minimum widths of 500 and 560 and a
    // spacing of 6 the sum is 1066: a room of 1066 still fits side by side, while 1065 stacks the
    // groups. A third item would need a second spacing here.
    int sideBySide = registerGroups_->spacing();
    for (int i = 0; i < registerGroups_->count(); ++i)
        sideBySide += registerGroups_->itemAt(i)->minimumSize().width();
    const auto direction = room >= sideBySide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    if (registerGroups_->direction() != direction)
        registerGroups_->setDirection(direction);
}

} // namespace tester
