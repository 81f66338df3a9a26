/*
 * Builds the small connection window and passes its two buttons on to the main window and its
 * link. The rate list is filled here, while the converter list stays empty until TFMain::FormShow
 * fills it and restores the saved rate.
 */
#include "tester/tfcomsettings.h"

#include "tester/tfmain.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace tester {

// The constructor does not set this pointer; the code that creates the window must. TFMain tests
// it for null before use.
TFComSettings* FComSettings = nullptr;

TFComSettings::TFComSettings(QWidget* parent)
    : QWidget(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("FComSettings"));
    setWindowTitle(QStringLiteral("Ustawienia komunikacji"));
    auto* g = new QGridLayout(this);
    auto* deviceLabel = new QLabel(QStringLiteral("Konwerter USB-RS485"), this);
    g->addWidget(deviceLabel, 0, 0, 1, 2);
    FTDevName = new QComboBox(this);
    deviceLabel->setBuddy(FTDevName);
    FTDevName->setObjectName(QStringLiteral("FTDevName"));
    FTDevName->setMinimumWidth(220);
    g->addWidget(FTDevName, 1, 0, 1, 2);
    auto* baudLabel = new QLabel(QStringLiteral("Baudrate"), this);
    g->addWidget(baudLabel, 2, 0, 1, 2);
    Cb_BaudRate = new QComboBox(this);
    baudLabel->setBuddy(Cb_BaudRate);
    Cb_BaudRate->setObjectName(QStringLiteral("Cb_BaudRate"));
    // The settings file stores the index, so reordering changes what a saved choice means: 4 is
    // 115200. ConnectClick parses the text, so entries must stay plain integers.
    Cb_BaudRate->addItems({QStringLiteral("9600"), QStringLiteral("19200"), QStringLiteral("38400"), QStringLiteral("57600"),
                           QStringLiteral("115200"), QStringLiteral("256000"), QStringLiteral("512000")});
    Cb_BaudRate->setCurrentIndex(0);
    g->addWidget(Cb_BaudRate, 3, 0, 1, 2);
    Btn_Connect = new QPushButton(QStringLiteral("Połącz"), this);
    Btn_Connect->setObjectName(QStringLiteral("Btn_Connect"));
    Btn_Disconnect = new QPushButton(QStringLiteral("Rozłącz"), this);
    Btn_Disconnect->setObjectName(QStringLiteral("Btn_Disconnect"));
    g->addWidget(Btn_Connect, 4, 0);
    g->addWidget(Btn_Disconnect, 4, 1);
    connect(Btn_Connect, &QPushButton::clicked, this, [this] { Btn_ConnectClick(); });
    connect(Btn_Disconnect, &QPushButton::clicked, this, [this] { Btn_DisconnectClick(); });
}

// Clears the global only if it points here, so destroying another instance leaves it intact.
TFComSettings::~TFComSettings()
{
    if (FComSettings == this)
        FComSettings = nullptr;
}

void TFComSettings::Btn_ConnectClick()
{
    if (FMain)
        FMain->ConnectClick();
}

// Ftdi is null until TFMain::FormCreate has run.
void TFComSettings::Btn_DisconnectClick()
{
    if (FMain && FMain->Ftdi)
        FMain->Ftdi->Close();
}

} // namespace tester
