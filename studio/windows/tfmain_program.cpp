// The main window's program page: the program-start controls, the program editor's button.
#include "studio/windows/tfmain.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

void TFMain::BuildPageProgram()
{
    auto* v = new QVBoxLayout(Page_Program);
    v->addWidget(BuildProgStartControls(Page_Program));
    Btn_ProgramKDX = new QPushButton(Page_Program);
    Btn_ProgramKDX->setObjectName(QStringLiteral("Btn_ProgramKDX"));
    Btn_ProgramKDX->setMinimumHeight(40);
    connect(Btn_ProgramKDX, &QPushButton::clicked, this, &TFMain::Btn_ProgramKDXClick);
    v->addWidget(Btn_ProgramKDX);
    v->addStretch(1);
}

void TFMain::FormCreateProgramPage()
{
    ComboBox_RunProgBank->clear();
    for (int i = 1; i <= 6; ++i)
        ComboBox_RunProgBank->addItem(QString::number(i));
    ComboBox_RunPosBank->clear();
    for (int i = 1; i <= 8; ++i)
        ComboBox_RunPosBank->addItem(QString::number(i));
    ComboBox_RunProgBank->setCurrentIndex(0);
    ComboBox_RunPosBank->setCurrentIndex(0);
}
