#pragma once
// A window's controls reached the way a user finds them: by the name each control carries,
// not through the window's members; and pressed only where the user can press them.
#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QListWidget>
#include <QMenu>
#include <QObject>
#include <QRadioButton>
#include <QString>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>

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

// A click on a button or a chosen menu item only where a user can press it: on a shown, enabled
// control. A hidden or disabled one fails the test instead of being pressed where no user could.
inline void UserClick(QAbstractButton* button)
{
    const QString name = button->objectName().isEmpty() ? button->text() : button->objectName();
    EXPECT_TRUE(button->isVisible()) << qPrintable(name) << " is hidden";
    EXPECT_TRUE(button->isEnabled()) << qPrintable(name) << " is disabled";
    // A radio or check box takes a click on its mark or text only, not anywhere in its row.
    QPoint at = button->rect().center();
    QStyleOptionButton option;
    option.initFrom(button);
    if (qobject_cast<QRadioButton*>(button))
        at = button->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, button).center();
    else if (qobject_cast<QCheckBox*>(button))
        at = button->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, button).center();
    QTest::mouseClick(button, Qt::LeftButton, {}, at);
}

// The window whose menu bar or popup menu holds `item`.
inline const QWidget* ItemWindow(const QAction* item)
{
    for (const QObject* o = item->parent(); o; o = o->parent())
        if (const auto* w = qobject_cast<const QWidget*>(o); w && !qobject_cast<const QMenu*>(w))
            return w->window();
    return nullptr;
}

inline void UserTrigger(QAction* item)
{
    const QWidget* window = ItemWindow(item);
    EXPECT_TRUE(window && window->isVisible()) << qPrintable(item->objectName()) << " is in a hidden window";
    EXPECT_TRUE(item->isVisible()) << qPrintable(item->objectName()) << " is hidden";
    EXPECT_TRUE(item->isEnabled()) << qPrintable(item->objectName()) << " is disabled";
    item->trigger();
}
