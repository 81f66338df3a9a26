#pragma once
#include <QIcon>
#include <QStyle>

#include <functional>

class QWidget;

// An icon made by `make` when it is first painted or measured rather than when it is set:
// most of the studio's icons start in windows and pages not yet shown.
QIcon DeferredIcon(std::function<QIcon()> make);

// The style's standard icon, read when first painted: the style decodes every size of an
// icon at once.
QIcon StyleIcon(const QWidget* widget, QStyle::StandardPixmap icon);
