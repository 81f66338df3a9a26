#pragma once
// The names a screen reader announces for a window's controls, read through Qt's accessibility
// interface as the AT-SPI bridge reads them.
#include <QAccessible>
#include <QComboBox>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QWidget>

inline QString AccessibleName(QWidget* w)
{
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
    return a ? a->text(QAccessible::Name) : QString();
}

// A drop-down list's name on Linux is its value; it is known by the label it is related to.
inline QString AnnouncedName(QWidget* w)
{
    if (!qobject_cast<QComboBox*>(w))
        return AccessibleName(w);
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
    if (!a)
        return QString();
    const auto labels = a->relations(QAccessible::Label);
    return labels.isEmpty() ? QString() : labels.first().first->text(QAccessible::Name);
}

// Whether Tab reaches the control when it is shown: it is the window's own, takes focus by
// Tab and is not a part of another control. Controls hidden now count too: the window shows
// them in another of its states (a page, a mode, a kind of argument).
inline bool ReachedByTab(QWidget* w, QWidget* window)
{
    return w->window() == window && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy()
           && !w->objectName().startsWith(QLatin1String("qt_"));
}

// The window's controls that Tab reaches with no name, or with a name another one has too:
// "control: what is wrong" for each.
inline QStringList UnnamedOrSharedControls(QWidget* window)
{
    QStringList faults;
    QHash<QString, QString> owner;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!ReachedByTab(w, window))
            continue;
        const QString control =
            w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
        const QString name = AnnouncedName(w).trimmed();
        if (name.isEmpty())
            faults << control + QStringLiteral(": no name");
        else if (owner.contains(name))
            faults << control + QStringLiteral(": \"") + name + QStringLiteral("\" as ") + owner.value(name);
        else
            owner.insert(name, control);
    }
    return faults;
}
