#pragma once
// A window's controls reached the way a user finds them: by the name each control carries,
// not through the window's members.
#include <QListWidget>
#include <QObject>
#include <QString>
#include <QTest>
#include <cstdio>
#include <cstdlib>

// The one child of `window` of type T named `name`. A missing or doubled name ends the test
// program: every step after it would act on the wrong control.
template <class T>
T* Control(const QObject* window, const QString& name)
{
    const QList<T*> found = window->findChildren<T*>(name);
    if (found.size() != 1) {
        std::fprintf(stderr, "%d controls named %s in %s\n", int(found.size()), qPrintable(name),
                     qPrintable(window->objectName()));
        std::abort();
    }
    return found.first();
}

template <class T>
T* Control(const QObject* window, const char* name)
{
    return Control<T>(window, QString::fromLatin1(name));
}

// A control of a numbered row: `prefix` followed by the row's number, zero-padded to `digits`
// (Edit_AddrUserReg3, Btn_SetValUserReg03).
template <class T>
T* NumberedControl(const QObject* window, const char* prefix, int number, int digits = 1)
{
    return Control<T>(window,
                      QString::fromLatin1(prefix) + QStringLiteral("%1").arg(number, digits, 10, QLatin1Char('0')));
}

// A click on a list's item where the list shows it, scrolled to it first.
inline void ClickItem(QListWidget* list, QListWidgetItem* item, Qt::MouseButton button = Qt::LeftButton)
{
    list->scrollToItem(item);
    QTest::mouseClick(list->viewport(), button, {}, list->visualItemRect(item).center());
}
