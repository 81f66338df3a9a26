/*
 * Declares the linear move wizard, which adds the relative choice and the X, Y and Vel fields to
 * the shared panel.
 */
#pragma once
#include "editor/wizards/movewizard.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TTHelp_MOVELIN : public TMoveWizard {
    Q_OBJECT
public:
    explicit TTHelp_MOVELIN(QWidget* parent = nullptr);
    /* Checked, it turns MOVELIN into MOVELIN_REL. */
    QCheckBox* CheckBox_Relative = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* Edit_X = nullptr;
    QPushButton* BitBtn_X = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* Edit_Y = nullptr;
    QPushButton* BitBtn_Y = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit* Edit_Vel = nullptr;
    QPushButton* BitBtn_Vel = nullptr;

protected:
    void BuildContents() override;
};

extern TTHelp_MOVELIN* THelp_MOVELIN;
