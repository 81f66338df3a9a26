/*
 * Turns the choices made in an argument panel into operand text and supplies the list of names to
 * choose from. RegisterAndVariableNames puts the device registers first, and the row tests rely on
 * that order: a row below kRegisterCount indexes RegisterTable directly, and a later one is a
 * variable.
 */
#include "editor/core/argumenttext.h"

#include "common/win1250.h"
#include "editor/core/wizardsources.h"
#include "language/compiler.h"
#include "language/keywords.h"

ArgumentKind ArgumentKindOf(const QString& kindText)
{
    if (kindText == QStringLiteral("Liczba"))
        return ArgumentKind::Number;
    if (kindText == QStringLiteral("Rejestr Modbus"))
        return ArgumentKind::Modbus;
    // Every other text lands here, so a renamed "Liczba" entry would silently become a device
    // register.
    return ArgumentKind::Device;
}

QString ArgumentKindCaption(ArgumentKind kind)
{
    switch (kind) {
    case ArgumentKind::Number: return QStringLiteral("Wartość");
    case ArgumentKind::Modbus: return QStringLiteral("Numer rejestru (0-498)");
    case ArgumentKind::Device: break;
    }
    return QStringLiteral("Nazwa rejestru");
}

bool IsDeviceRegisterRow(int row) { return row >= 0 && row < kRegisterCount; }

// The range test must stay first: row -1 or a variable's row would read outside RegisterTable.
bool IsIndexedRegisterRow(int row) { return IsDeviceRegisterRow(row) && RegisterTable[row].Indexed; }

QString ArgumentText(ArgumentKind kind, const QString& value, const QString& modbusType, int registerRow,
                     const QString& registerName, const QString& indexText)
{
    switch (kind) {
    case ArgumentKind::Number: return value;
    case ArgumentKind::Modbus:
        if (modbusType == QStringLiteral("INT"))
            return QStringLiteral("$I") + value;
        if (modbusType == QStringLiteral("DINT"))
            return QStringLiteral("$D") + value;
        return QStringLiteral("$R") + value;
    case ArgumentKind::Device: break;
    }
    // For a variable or a plain register the index text is ignored, even when it is not empty.
    if (IsIndexedRegisterRow(registerRow))
        return registerName + indexText;
    return registerName;
}

QStringList RegisterAndVariableNames(const IWizardSources* sources)
{
    QStringList names;
    for (const RegisterEntry& r : RegisterTable)
        names << QString::fromLatin1(r.Name);
    if (!sources)
        return names;
    const TCompilerTables& compiled = sources->Compiled();
    // Clamped so that a negative count gives no names and a large one stops at kMaxVariables.
    const int count = qBound(0, compiled.VariableCount, kMaxVariables);
    for (int i = 0; i < count; ++i)
        names << Win1250ToQString(compiled.VariableTable[size_t(i)].Name);
    return names;
}
