/*
 * Shows a small tool window with the numbers 1 to 16 in a combo box and hands the chosen one back
 * as text, starting with 1 so that there is a value even if nothing is picked.
 */
#include "editor/windows/tfgetval.h"

#include "editor/wizards/wizardart.h"

#include <QComboBox>
#include <QPushButton>
#include <QVBoxLayout>

TFGetVal* FGetVal = nullptr;

TFGetVal::TFGetVal(QWidget* parent)
    : TForm<QDialog>(QStringLiteral("TFGetVal"), parent)
{
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);
    Cb_RegIndex = new QComboBox(this);
    Cb_RegIndex->setObjectName(QStringLiteral("Cb_RegIndex"));
    for (int i = 1; i <= 16; ++i)
        Cb_RegIndex->addItem(QString::number(i));
    Cb_RegIndex->setCurrentIndex(0);
    BitBtn1 = new QPushButton(OkGlyph(), QStringLiteral("OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    // With both default settings off, Enter in the combo box does not press the button.
    BitBtn1->setAutoDefault(false);
    BitBtn1->setDefault(false);
    layout->addWidget(Cb_RegIndex);
    layout->addStretch(1);
    layout->addWidget(BitBtn1, 0, Qt::AlignHCenter);
    resize(136, 93);
    connect(BitBtn1, &QPushButton::clicked, this, &TFGetVal::BitBtn1Click);
}

QString TFGetVal::SelectedIndex() const { return Cb_RegIndex->currentText(); }

void TFGetVal::BitBtn1Click() { accept(); }
