#pragma once
#include "editor/core/argumenttext.h"

#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QWidget;

// One argument panel (controls Cb_Arg<n>Type ... Cb_Arg<n>_RegXNo of its form): which of
// its controls show for the chosen kind, the register list and index list, and the text
// the panel stands for.
class CArgumentPanel {
public:
    QComboBox* Type = nullptr;
    QLabel* Caption = nullptr;
    QLineEdit* Value = nullptr;
    QLabel* ModbusLabel = nullptr;
    QComboBox* ModbusType = nullptr;
    QListWidget* Registers = nullptr;
    QLabel* IndexLabel = nullptr;
    QComboBox* Index = nullptr;

    // Finds panel n's controls on the form and connects the kind change and register click.
    void Bind(QWidget* form, int n);

    ArgumentKind Kind() const;
    // Kind change: caption and the controls that the kind shows.
    void KindChange();
    // Register click: the index list shows for a register, enabled when it is indexed.
    void RegisterClick();
    // The show step: the register list anew with row 0 selected, the index list "1" to "16"
    // with "1" selected; kinds, values and visibility stay.
    void Refill(const QStringList& names);
    QString Text() const;
};
