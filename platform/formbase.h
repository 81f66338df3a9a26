#pragma once
#include "platform/texttable.h"

#include <QCloseEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QString>
#include <QWidget>

// A control created on `parent` under the name its window's text table knows it by.
template <class T>
T* Named(QWidget* parent, const QString& name)
{
    auto* w = new T(parent);
    w->setObjectName(name);
    return w;
}
template <class T>
T* Named(QWidget* parent, const char* name)
{
    return Named<T>(parent, QString::fromLatin1(name));
}

// Enter belongs to the control that has the focus: no button of `window` is pressed by it.
// A dialog otherwise makes its first button the default one, and Enter in any field ran it.
inline void NoDefaultButtons(QWidget* window)
{
    for (QPushButton* b : window->findChildren<QPushButton*>()) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
}

// What the start-up and the language switch need of any window.
class TFormIface {
public:
    virtual ~TFormIface() = default;
    virtual TsiLang& Lang() = 0;
};

// Base of every window: a two-language text table, and the three handlers of a window's
// life. FormCreate runs once when the start-up creates the window; FormShow each time the
// window is shown (not when it is restored from the task bar); FormClose when it is closed.
template <class Base>
class TForm : public Base, public TFormIface {
public:
    explicit TForm(const QString& className, QWidget* parent = nullptr)
        : Base(parent), siLang1(className)
    {
    }

    // The creation step: names the window, puts the design (Polish) texts on its controls,
    // then runs its creation handler.
    void Create(const QString& instanceName)
    {
        this->setObjectName(instanceName);
        siLang1.Apply(this);
        FormCreate();
    }

    virtual void FormCreate() {}
    virtual void FormShow() {}
    virtual void FormClose() {}

    TsiLang& Lang() override { return siLang1; }

    TsiLang siLang1;

protected:
    void showEvent(QShowEvent* e) override
    {
        Base::showEvent(e);
        if (!e->spontaneous())
            FormShow();
    }
    void closeEvent(QCloseEvent* e) override
    {
        FormClose();
        Base::closeEvent(e);
    }
};
