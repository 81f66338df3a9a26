/*
 * Lets the user choose how many decimals displayed values have and keeps the choice in config.ini.
 * FormShow loads the stored number into the list; OK hands the chosen one to the shared setting
 * and then writes the file, while Cancel closes without touching either. The setting is handed
 * over after construction, so it may still be null.
 */
#include "studio/windows/tfsettings.h"

#include "platform/application.h"
#include "platform/inifile.h"
#include "controller/device/userregs.h"

#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFSettings* FSettings = nullptr;

namespace {
QString ConfigFile() { return QDir(ProgramFolder()).filePath(QStringLiteral("config.ini")); }
const QString kSection = QStringLiteral("Settings");
const QString kKey = QStringLiteral("DecimalPoint");
} // namespace

TFSettings::TFSettings(QWidget* parent)
    : TForm<QDialog>(QStringLiteral("TFSettings"), parent)
{
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    auto* v = new QVBoxLayout(this);
    v->setSizeConstraint(QLayout::SetFixedSize);

    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* g = new QHBoxLayout(GroupBox1);
    Label1 = new QLabel(GroupBox1);
    Label1->setObjectName(QStringLiteral("Label1"));
    CB_DecimalPoint = new QComboBox(GroupBox1);
    CB_DecimalPoint->setObjectName(QStringLiteral("CB_DecimalPoint"));
    for (int i = kDecimalPointMin; i <= kDecimalPointMax; ++i)
        CB_DecimalPoint->addItem(QString::number(i));
    // The item index itself serves as the number of decimals, here, in FormShow and in BtnOKClick,
    // so the list has to start at 0: otherwise index 2 would not be the item "2".
    CB_DecimalPoint->setCurrentIndex(kDecimalPointDefault);
    g->addWidget(Label1);
    g->addWidget(CB_DecimalPoint);
    v->addWidget(GroupBox1);

    auto* buttons = new QHBoxLayout;
    BtnOK = new QPushButton(this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnCancel = new QPushButton(this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    for (QPushButton* b : {BtnOK, BtnCancel})
        b->setMinimumWidth(90);
    buttons->addStretch(1);
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnCancel);
    v->addLayout(buttons);

    connect(BtnOK, &QPushButton::clicked, this, &TFSettings::BtnOKClick);
    connect(BtnCancel, &QPushButton::clicked, this, &TFSettings::BtnCancelClick);
}

void TFSettings::FormShow()
{
    // The list shows what the file holds, not the value in memory.
    const TIniFile ini(ConfigFile());
    // The number read is normalised before it is used as an index, since the file can be edited by
    // hand; a missing key gives the default.
    CB_DecimalPoint->setCurrentIndex(NormalizeDecimalPoint(ini.ReadInteger(kSection, kKey, kDecimalPointDefault)));
}

void TFSettings::BtnOKClick()
{
    const int decimals = NormalizeDecimalPoint(CB_DecimalPoint->currentIndex());
    // Without a setting handed over, the choice still reaches the file.
    if (decimals_)
        decimals_->SetDecimalPoint(decimals);
    TIniFile ini(ConfigFile());
    ini.WriteInteger(kSection, kKey, decimals);
    ini.UpdateFile();
    close();
}

void TFSettings::BtnCancelClick() { close(); }
