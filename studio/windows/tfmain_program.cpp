// The main window's program page: program and position banks, the program editor's button.
#include "studio/windows/tfmain.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QLabel* Label(QWidget* parent, const QString& name)
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    return l;
}
} // namespace

void TFMain::BuildPageProgram()
{
    auto* v = new QVBoxLayout(Page_Program);
    auto* g = new QGroupBox(Page_Program);
    g->setObjectName(QStringLiteral("GroupBox_RunProgBank"));
    auto* grid = new QGridLayout(g);
    ComboBox_RunProgBank = new QComboBox(g);
    ComboBox_RunProgBank->setObjectName(QStringLiteral("ComboBox_RunProgBank"));
    ComboBox_RunPosBank = new QComboBox(g);
    ComboBox_RunPosBank->setObjectName(QStringLiteral("ComboBox_RunPosBank"));
    grid->addWidget(Label(g, QStringLiteral("Label_RunProgBank")), 0, 0);
    grid->addWidget(ComboBox_RunProgBank, 0, 1);
    grid->addWidget(Label(g, QStringLiteral("Label_RunPosBank")), 1, 0);
    grid->addWidget(ComboBox_RunPosBank, 1, 1);
    grid->setColumnStretch(2, 1);
    v->addWidget(g);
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
