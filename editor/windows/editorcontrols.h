#pragma once
// The small controls the editor window and its online side build alike.
#include "platform/styleicon.h"

#include <QLabel>
#include <QPushButton>
#include <QStyle>

// A picture button: the text table's hint names it for a screen reader.
inline QPushButton* EditorPictureButton(QWidget* parent, const char* name, QStyle::StandardPixmap icon)
{
    auto* b = new QPushButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setIcon(StyleIcon(parent, icon));
    b->setIconSize(QSize(24, 24));
    b->setFixedSize(36, 36);
    return b;
}

inline QLabel* EditorLabel(QWidget* parent, const char* name)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    return l;
}
