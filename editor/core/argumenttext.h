#pragma once
#include <QString>
#include <QStringList>

class IWizardSources;

// The operand that an argument panel of the condition and assignment wizards (and the
// register picker) stands for, as the motion language writes it. GUI-free.
enum class ArgumentKind { Number, Modbus, Device };

// The kind by the text of the kind list's entry ("Liczba", "Rejestr Modbus", "Rejestr
// urządzenia" or the picker's "Rejestr/zmienna"): the lists differ by panel, so their
// rows do not tell the kind.
ArgumentKind ArgumentKindOf(const QString& kindText);
// The caption over the value field or the register list for a kind (Polish in both
// languages).
QString ArgumentKindCaption(ArgumentKind kind);

// Number: the value as typed. Modbus: "$I" for "INT", "$D" for "DINT", "$R" for anything
// else, then the value as typed. Device: the selected name, followed by the index text
// when the row is one of the device registers and that register is indexed.
QString ArgumentText(ArgumentKind kind, const QString& value, const QString& modbusType, int registerRow,
                     const QString& registerName, const QString& indexText);

// The register list: the device registers in table order, then the user variables that
// the editor's last compile or label scan left (none without an editor).
QStringList RegisterAndVariableNames(const IWizardSources* sources);
// True when the row of that list is a device register (not a variable).
bool IsDeviceRegisterRow(int row);
bool IsIndexedRegisterRow(int row);
