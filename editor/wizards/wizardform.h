#pragma once
#include "platform/formbase.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QVector>

class QButtonGroup;
class QGroupBox;
class QKeyEvent;
class QPushButton;
class QRadioButton;
class IWizardSources;

// The one shape of every command wizard: a tool window with its controls listed as data,
// the insert and cancel buttons, the drive group where it has one, Esc as cancel, and no
// button that Enter would press. The generators read the controls after OK.
//
// A wizard is created with the others at start but stays hidden until the editor opens it,
// so its controls are built when it is first shown or handed to the modal loop, and get the
// texts of the language active then. Until then the pointers below are null.
class TWizardForm : public TForm<QDialog> {
    Q_OBJECT
public:
    // Builds the controls if they are not there yet; the first show does it.
    void EnsureBuilt();
    bool Built() const { return built_; }
    void setVisible(bool visible) override;
    // The program editor whose variables and positions the wizard lists; null: none.
    void SetSources(const IWizardSources* sources) { sources_ = sources; }
    const IWizardSources* Sources() const { return sources_; }

    QPushButton* Btn_OK = nullptr;
    QPushButton* Btn_Cancel = nullptr;
    // The drive group, when the wizard has one.
    QGroupBox* GroupBox1 = nullptr;
    QRadioButton* Rb_M1 = nullptr;
    QRadioButton* Rb_M2 = nullptr;
    QRadioButton* Rb_M3 = nullptr;
    QRadioButton* Rb_M4 = nullptr;

    // "M1" to "M4": the first checked drive button.
    QString DriveText() const;

    virtual void Btn_OKClick();
    void Btn_CancelClick();
    // Esc closes as the cancel button does; true when the key was taken.
    bool FormKeyPress(QKeyEvent* e);

protected:
    enum Kind {
        Drive,  // the drive group GroupBox1 (Disabled: its four buttons disabled)
        Label,  // value: a design text for labels outside the text table
        Edit,   // value: the first text
        Check,  // Checked
        Radio,  // the wizard's second button group; Checked
        Combo,  // items, value: the selected entry
        List,   // items
        Button, // a "var" button
        Group,  // a group box whose fields follow up to End
        Panel,  // a frameless column whose fields follow up to End
        End,
        Widget, // a control built by the wizard itself
    };
    enum Flag { Checked = 1, Disabled = 2, NextTo = 4, Hidden = 8, Bold = 16 };
    struct Field {
        Kind kind;
        QString name;
        QString value = QString();
        QStringList items = QStringList();
        int flags = 0;
        QWidget* widget = nullptr;
    };

    TWizardForm(const QString& className, QWidget* parent);
    // What the wizard's constructor would build: its fields, pointers and connections.
    virtual void BuildContents() = 0;
    // Builds the controls in the given order, a field below the one before it unless it
    // is NextTo, then the button row.
    void Build(const QVector<Field>& fields);
    template <class T>
    T* Get(const char* name) const
    {
        return findChild<T*>(QLatin1String(name));
    }
    static QStringList Numbered(const QString& prefix, int first, int last);
    // The controls of argument panel n (Cb_Arg<n>Type ... Cb_Arg<n>_RegXNo) in a group box.
    static QVector<Field> ArgumentPanelFields(int n, const QString& group, const QStringList& kinds,
                                              const QString& selectedKind, int flags = 0);

    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    QButtonGroup* secondGroup_ = nullptr;
    bool built_ = false;
    const IWizardSources* sources_ = nullptr;
};
