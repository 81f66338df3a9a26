/*
 * Runs the widgets for one argument on a form: Bind finds them by name, KindChange and
 * RegisterClick show those that suit the chosen kind and register, Refill loads the lists, and
 * Text gathers the choices into one string. Bind must come first, since the other methods use the
 * pointers untested.
 */
#include "editor/wizards/argumentpanel.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>
#include <QWidget>

namespace {
template <class T>
T* Find(QWidget* form, const QString& name)
{
    return form->findChild<T*>(name);
}
} // namespace

void CArgumentPanel::Bind(QWidget* form, int n)
{
    // For n = 2 this is Arg2, giving names such as Cb_Arg2Type and Edit_Arg2_Val. A child missing
    // by name or type leaves a null pointer.
    const QString a = QStringLiteral("Arg%1").arg(n);
    Type = Find<QComboBox>(form, QStringLiteral("Cb_%1Type").arg(a));
    Caption = Find<QLabel>(form, QStringLiteral("Cb_%1Label").arg(a));
    Value = Find<QLineEdit>(form, QStringLiteral("Edit_%1_Val").arg(a));
    ModbusLabel = Find<QLabel>(form, QStringLiteral("Label_%1_Modbus").arg(a));
    ModbusType = Find<QComboBox>(form, QStringLiteral("Cb_%1_ModbusType").arg(a));
    Registers = Find<QListWidget>(form, QStringLiteral("ListBox_%1_Reg").arg(a));
    IndexLabel = Find<QLabel>(form, QStringLiteral("Label_%1_RegXNo").arg(a));
    Index = Find<QComboBox>(form, QStringLiteral("Cb_%1_RegXNo").arg(a));
    // The connection ends with the form, but the lambda keeps this, so the object must not move or
    // die while the form lives.
    QObject::connect(Registers, &QListWidget::currentRowChanged, form, [this] { RegisterClick(); });
}

ArgumentKind CArgumentPanel::Kind() const { return ArgumentKindOf(Type->currentText()); }

void CArgumentPanel::KindChange()
{
    const ArgumentKind kind = Kind();
    Caption->setText(ArgumentKindCaption(kind));
    const bool device = kind == ArgumentKind::Device;
    Value->setVisible(!device);
    ModbusLabel->setVisible(kind == ArgumentKind::Modbus);
    ModbusType->setVisible(kind == ArgumentKind::Modbus);
    Registers->setVisible(device);
    const bool index = device && IsDeviceRegisterRow(Registers->currentRow());
    IndexLabel->setVisible(index);
    Index->setVisible(index);
}

void CArgumentPanel::RegisterClick()
{
    const int row = Registers->currentRow();
    const bool reg = IsDeviceRegisterRow(row);
    IndexLabel->setVisible(reg);
    Index->setVisible(reg);
    if (reg)
        Index->setEnabled(IsIndexedRegisterRow(row));
}

void CArgumentPanel::Refill(const QStringList& names)
{
    {
        // Keeps RegisterClick from running while the list is being emptied and refilled.
        const QSignalBlocker block(Registers);
        Registers->clear();
        Registers->addItems(names);
        Registers->setCurrentRow(0);
    }
    Index->clear();
    for (int i = 1; i <= 16; ++i)
        Index->addItem(QString::number(i));
    Index->setCurrentIndex(0);
}

QString CArgumentPanel::Text() const
{
    const int row = Registers->currentRow();
    // Without a current row, row is -1 and an empty register name is passed on.
    const QListWidgetItem* item = row >= 0 ? Registers->item(row) : nullptr;
    return ArgumentText(Kind(), Value->text(), ModbusType->currentText(), row, item ? item->text() : QString(),
                        Index->currentText());
}
