#pragma once
#include <QIcon>
#include <QStyle>

class QWidget;

// The style's standard icon for a button, read from the style when it is first painted rather
// than when the button is made: the style decodes every size of an icon at once, and most
// buttons start in windows not yet shown.
QIcon StyleIcon(const QWidget* widget, QStyle::StandardPixmap icon);
