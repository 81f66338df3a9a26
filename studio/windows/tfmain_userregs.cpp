// The main window's user-register page: fifteen rows of name, address, type and values.
#include "common/numtext.h"
#include "common/userlocale.h"
#include "platform/colors.h"
#include "platform/inifile.h"
#include "controller/device/userregs.h"
#include "controller/core/studiocore.h"
#include "platform/editfields.h"
#include "studio/windows/tfmain.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Creates a label that carries only an object name. This page sets no text on its labels or on the
// row buttons, so their wording has to be assigned by name elsewhere.
QLabel* Label(QWidget* parent, const QString& name)
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    return l;
}
} // namespace

// Fills the per-row control arrays that the other user-register methods dereference without a
// check, so it has to run before settings are read and before values are polled or shown. Grid row
// 0 holds the headings, which is why array row i sits in grid row i + 1.
void TFMain::BuildPageUserRegs()
{
    auto* v = new QVBoxLayout(Page_UserRegs);
    v->addWidget(Label(Page_UserRegs, QStringLiteral("Label_UserRegsHeading")));
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(3);
    const char* heads[] = {"Label_UserRegName", "Label_UserRegAddr", "Label_UserRegType", "Label_UserRegAct", "Label_UserRegNew"};
    QLabel* head[5];
    for (int c = 0; c < 5; ++c) {
        head[c] = Label(Page_UserRegs, QLatin1String(heads[c]));
        grid->addWidget(head[c], 0, c);
    }
    for (int i = 0; i < kUserRegRows; ++i) {
        // Object names and settings keys count rows from 1, while the arrays count from 0: i = 0
        // is Edit1.
        const QString n = QString::number(i + 1);
        auto edit = [this](const QString& name) {
            auto* e = new QLineEdit(Page_UserRegs);
            e->setObjectName(name);
            return e;
        };
        Edit[i] = edit(QStringLiteral("Edit") + n);
        Edit_AddrUserReg[i] = edit(QStringLiteral("Edit_AddrUserReg") + n);
        Edit_AddrUserReg[i]->setMaximumWidth(90);
        // The key filter does not guarantee a usable address. Each user of the field parses its
        // text again with UserRegAddress and handles failure there.
        InstallCharFilter(Edit_AddrUserReg[i], &TFMain::OnlyDigitKeyPress);
        Cb_Type_UserReg[i] = new QComboBox(Page_UserRegs);
        Cb_Type_UserReg[i]->setObjectName(QStringLiteral("Cb_Type_UserReg") + n);
        // The position in this list is the type code: it is saved in the settings and passed to
        // the formatting and writing helpers. Reordering the items would change the meaning of
        // settings already stored.
        Cb_Type_UserReg[i]->addItems({QStringLiteral("WORD"), QStringLiteral("INT"), QStringLiteral("DINT"), QStringLiteral("REAL")});
        Edit_ActValUserReg[i] = edit(QStringLiteral("Edit_ActValUserReg") + n);
        Edit_ActValUserReg[i]->setReadOnly(true);
        Edit_ActValUserReg[i]->setText(QStringLiteral("0"));
        Edit_NewValUserReg[i] = edit(QStringLiteral("Edit_NewValUserReg") + n);
        Edit_NewValUserReg[i]->setText(QStringLiteral("0"));
        InstallCharFilter(Edit_NewValUserReg[i], &DecimalKeyFilter);
        Btn_SetValUserReg[i] = new QPushButton(Page_UserRegs);
        // The number is padded to two digits because SetUserRegValClick takes the last two
        // characters of the name as the row. Row 1 becomes Btn_SetValUserReg01; without the
        // padding those characters would be "g1", which is not a number.
        Btn_SetValUserReg[i]->setObjectName(QStringLiteral("Btn_SetValUserReg%1").arg(i + 1, 2, 10, QLatin1Char('0')));
        connect(Btn_SetValUserReg[i], &QPushButton::clicked, this, &TFMain::SetUserRegValClick);
        grid->addWidget(Edit[i], i + 1, 0);
        grid->addWidget(Edit_AddrUserReg[i], i + 1, 1);
        grid->addWidget(Cb_Type_UserReg[i], i + 1, 2);
        grid->addWidget(Edit_ActValUserReg[i], i + 1, 3);
        grid->addWidget(Edit_NewValUserReg[i], i + 1, 4);
        grid->addWidget(Btn_SetValUserReg[i], i + 1, 5);
    }
    // Each control of a row is announced by its column and the row's number.
    QList<QWidget*> columns[6];
    for (int i = 0; i < kUserRegRows; ++i) {
        columns[0] << Edit[i];
        columns[1] << Edit_AddrUserReg[i];
        columns[2] << Cb_Type_UserReg[i];
        columns[3] << Edit_ActValUserReg[i];
        columns[4] << Edit_NewValUserReg[i];
        columns[5] << Btn_SetValUserReg[i];
    }
    for (int c = 0; c < 5; ++c)
        NameNumbered(columns[c], head[c]);
    // The button column has no heading label to take a name from, so it is numbered without one
    // and the loop above stops at five columns.
    NameNumbered(columns[5]);
    v->addLayout(grid);
    v->addStretch(1);
}

// Each key has its own default, so a missing section still gives a usable page. For i = 2 the keys
// start with Edit3 and the defaults are "Rejestr C", address 4 and type 0, which is WORD.
void TFMain::ReadUserRegSettings(const TIniFile& ini)
{
    const QString sec = QStringLiteral("UserRegister");
    for (int i = 0; i < kUserRegRows; ++i) {
        const QString n = QString::number(i + 1);
        Edit[i]->setText(ini.ReadString(sec, QStringLiteral("Edit%1_name").arg(n),
                                        QStringLiteral("Rejestr ") + QChar(u'A' + i)));
        Edit_AddrUserReg[i]->setText(ini.ReadString(sec, QStringLiteral("Edit%1_addr").arg(n), QString::number(2 * i)));
        const int type = ini.ReadInteger(sec, QStringLiteral("Edit%1_type").arg(n), 0);
        // A stored index outside the list leaves the row without a type.
        Cb_Type_UserReg[i]->setCurrentIndex(type >= 0 && type < Cb_Type_UserReg[i]->count() ? type : -1);
    }
}

// Uses the same section and keys as ReadUserRegSettings, so the two must change together. Texts
// are stored as they stand, even an address that does not parse.
void TFMain::WriteUserRegSettings(TIniFile& ini) const
{
    const QString sec = QStringLiteral("UserRegister");
    for (int i = 0; i < kUserRegRows; ++i) {
        const QString n = QString::number(i + 1);
        ini.WriteString(sec, QStringLiteral("Edit%1_name").arg(n), Edit[i]->text());
        ini.WriteString(sec, QStringLiteral("Edit%1_addr").arg(n), Edit_AddrUserReg[i]->text());
        // A row without a type is stored as -1, which the reader's range check turns back into a
        // row without a type.
        ini.WriteInteger(sec, QStringLiteral("Edit%1_type").arg(n), Cb_Type_UserReg[i]->currentIndex());
    }
}

QChar TFMain::OnlyDigitKeyPress(QChar key) { return NumericKeyFilter(key); }

// Fills one address per row and returns true only if every row's text parsed. A bad row gets 0
// instead of being left out, so that the position in the array still equals the row number and
// ShowUserRegValues can match the slots by index.
bool TFMain::UserRegPollAddresses(uint16_t out[kUserRegRows])
{
    const QColor btnFace = QApplication::palette().color(QPalette::Button);
    bool all = true;
    for (int i = 0; i < kUserRegRows; ++i) {
        uint16_t a = 0;
        const bool ok = UserRegAddress(Edit_AddrUserReg[i]->text(), a);
        out[i] = ok ? a : 0;
        // The colour is set on success too, so a corrected address loses its error mark at the
        // next call, including a mark left by SetUserRegVal.
        if (ok)
            SetWidgetColor(Edit_AddrUserReg[i], btnFace);
        else
            SetWidgetColor(Edit_AddrUserReg[i], uint32_t(clError));
        // The address is parsed before this line and the loop has no early exit, so the rows after
        // a bad one are still filled and coloured.
        all = all && ok;
    }
    return all;
}

// Slot i belongs to row i. Type and address are read from the controls as they are now, not as
// they were when the values were requested, so a row whose address has since become invalid is
// cleared.
void TFMain::ShowUserRegValues(const UserRegSlots& values)
{
    const QChar dp = UserDecimalPoint();
    for (int i = 0; i < kUserRegRows; ++i) {
        const int type = Cb_Type_UserReg[i]->currentIndex();
        if (type < 0)
            continue; // a row without a type keeps its text
        QLineEdit* box = Edit_ActValUserReg[i];
        uint16_t address = 0;
        if (!UserRegAddress(Edit_AddrUserReg[i]->text(), address)) {
            // Its slot holds register 0, asked for in its place.
            box->clear();
            SetWidgetColor(box, uint32_t(clError));
            continue;
        }
        // The type index decides how the slot's raw data is turned into text. An invalid result
        // still shows the text it came with, but in the error colour.
        const UserRegShown shown = FormatUserRegSlot(values.slot[size_t(i)].data(), type, decimalPoint_, dp);
        box->setText(shown.text);
        SetWidgetColor(box, uint32_t(shown.valid ? clOk : clError));
    }
}

void TFMain::SetUserRegValClick()
{
    // sender() is set only while a signal is being delivered, so a direct call of this method
    // returns here without writing.
    const auto* button = qobject_cast<QPushButton*>(sender());
    if (!button)
        return;
    // Btn_SetValUserReg07 gives "07" and so row 7. A suffix that is not a number becomes 0, which
    // SetUserRegVal rejects.
    SetUserRegVal(StrToIntDef(button->objectName().right(2), 0));
}

// Takes a row number counted from 1. True means that the write was handed to the core; nothing
// here waits for the controller's answer.
bool TFMain::SetUserRegVal(int row)
{
    if (row < 1 || row > kUserRegRows)
        return false;
    const int i = row - 1;
    const UserRegWrite w = BuildUserRegWrite(Edit_AddrUserReg[i]->text(), Cb_Type_UserReg[i]->currentIndex(),
                                             Edit_NewValUserReg[i]->text());
    switch (w.fault) {
    case UserRegWriteFault::Address:
        SetWidgetColor(Edit_AddrUserReg[i], uint32_t(clError));
        return false;
    // A missing type is marked on the new-value field as well. That mark stays until a later write
    // from this row passes the checks, because polling recolours only the address fields.
    case UserRegWriteFault::Type:
    case UserRegWriteFault::Value:
        SetWidgetColor(Edit_NewValUserReg[i], uint32_t(clError));
        return false;
    case UserRegWriteFault::None:
        break;
    }
    SetWidgetColor(Edit_NewValUserReg[i], QApplication::palette().color(QPalette::Button));
    core_->WriteUserRegister(w.value);
    return true;
}
