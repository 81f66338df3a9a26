#pragma once
// For tests with the studio's windows: connecting the studio to the simulated controller over
// a COM port as a user does, and watching what the link sends.
#include "studio/link/tformcom.h"
#include "studio/windows/tfmain.h"
#include "tests/support/testutil.h"

#include <QByteArray>
#include <QComboBox>
#include <QRadioButton>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

// COM1 is the simulated controller's pseudo-terminal; the connection dialog gets the COM port
// at 57600 baud and the main window's "Connect" runs. True once the link is online.
inline bool ConnectOverCom(const std::string& simPath)
{
    setenv("TQ527_COM1", simPath.c_str(), 1);
    FormCom->comSerial->setChecked(true);
    FormCom->ChangeComType();
    FormCom->ComboBox_ComName->setCurrentIndex(0);
    FormCom->ComboBox_Baudrate->setCurrentText(QStringLiteral("57600"));
    FMain->CommConnectClick();
    return WaitUntil([] { return FormCom->Online && FormCom->LinkState == 3; }, 5000);
}

// The payloads the link sends while `action` runs.
inline std::vector<QByteArray> SentWhile(const std::function<void()>& action)
{
    std::vector<QByteArray> sent;
    const ScopedSwap<std::function<void(const QByteArray&, bool)>> hook(
        FormCom->SendObserver, [&](const QByteArray& p, bool) { sent.push_back(p); });
    action();
    return sent;
}
