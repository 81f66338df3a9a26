#pragma once
#include <QString>
#include <QStringList>

namespace tester {

// The text that a register help button writes into the Info memo, one line per item;
// empty for an unknown button name.
QStringList RegisterHelpText(const QString& button);

} // namespace tester
