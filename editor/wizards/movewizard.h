#pragma once
#include "editor/wizards/wizardform.h"

#include <QPixmap>
#include <QSize>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class TLazyPicture;

// The panel that the linear and circular move wizards share: their own choices first, the
// table check box, then either the position list or the value fields, each with a "var"
// button that fills it from the register picker, and the path's drawing beside.
class TMoveWizard : public TWizardForm {
    Q_OBJECT
public:
    QCheckBox* CheckBox_ParamTable = nullptr;
    QListWidget* ListBoxPos = nullptr;
    QGroupBox* GroupBox_Manual = nullptr;
    TLazyPicture* Image1 = nullptr;

    // The position list anew (first selected) and the half that the check box asks for.
    void FormShow() override;
    // Table mode shows the position list, manual mode the value fields.
    void CheckBox_ParamTableClick();
    // A "var" button: the register picker's choice replaces its field's text.
    void BitBtn_XClick(const QString& buttonName);

protected:
    // A value field: the names of its label, edit and button, and where the wizard keeps them.
    struct ValueField {
        const char* label;
        const char* edit;
        const char* button;
        QLabel** labelPtr;
        QLineEdit** editPtr;
        QPushButton** buttonPtr;
    };

    TMoveWizard(const QString& className, QWidget* parent);
    // The choices, then the table check box, the list or the value fields, and the drawing
    // of the given height; the list is as tall as the drawing.
    void BuildMovePanel(const QVector<Field>& choices, const QVector<ValueField>& values, int pictureHeight,
                        QPixmap (*draw)());

private:
    QVector<ValueField> values_;
};
