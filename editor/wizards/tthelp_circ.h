/*
 * Declares the circular move wizard, which adds its choice of move and the X, Y, R and A fields to
 * the shared panel.
 */
#pragma once
#include "editor/wizards/movewizard.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TTHelp_CIRC : public TMoveWizard {
    Q_OBJECT
public:
    explicit TTHelp_CIRC(QWidget* parent = nullptr);
    QRadioButton* RadioButton_MoveToCirc = nullptr;
    QRadioButton* RadioButton_DoCirc = nullptr;
    /* This and the members below are null until BuildMovePanel fills them through their addresses. */
    QLabel* Label2 = nullptr;
    QLineEdit* Edit_X = nullptr;
    QPushButton* BitBtn_X = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* Edit_Y = nullptr;
    QPushButton* BitBtn_Y = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit* Edit_R = nullptr;
    QPushButton* BitBtn_R = nullptr;
    QLabel* Label5 = nullptr;
    QLineEdit* Edit_A = nullptr;
    QPushButton* BitBtn_A = nullptr;

protected:
    void BuildContents() override;
};

extern TTHelp_CIRC* THelp_CIRC;
