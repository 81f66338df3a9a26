#include "platform/styleicon.h"

#include <QPushButton>
#include <gtest/gtest.h>

namespace {
QImage Grab(QPushButton& b)
{
    b.resize(44, 36);
    return b.grab().toImage();
}
} // namespace

// A button with the icon read on first paint looks as one with the style's icon read at once,
// enabled and disabled.
TEST(StyleIcon, ButtonsLookAsWithTheStylesIcon)
{
    for (QStyle::StandardPixmap sp : {QStyle::SP_MediaPlay, QStyle::SP_MediaStop, QStyle::SP_DialogSaveButton,
                                      QStyle::SP_ArrowLeft, QStyle::SP_FileDialogDetailedView}) {
        for (bool enabled : {true, false}) {
            QPushButton later, now;
            later.setIcon(StyleIcon(&later, sp));
            now.setIcon(now.style()->standardIcon(sp));
            for (QPushButton* b : {&later, &now}) {
                b->setIconSize(QSize(24, 24));
                b->setEnabled(enabled);
            }
            EXPECT_FALSE(later.icon().isNull());
            EXPECT_EQ(Grab(later), Grab(now)) << "icon " << int(sp) << (enabled ? " enabled" : " disabled");
            EXPECT_EQ(later.icon().availableSizes(), now.icon().availableSizes()) << int(sp);
        }
    }
}

// A copy of the icon, as a button keeps one, is the same picture.
TEST(StyleIcon, CopiesDrawTheSamePicture)
{
    QPushButton b;
    QIcon icon = StyleIcon(&b, QStyle::SP_MediaPause);
    const QImage first = icon.pixmap(24, 24).toImage();
    QIcon copy = icon;
    copy.detach();
    EXPECT_EQ(copy.pixmap(24, 24).toImage(), first);
    EXPECT_EQ(first, b.style()->standardIcon(QStyle::SP_MediaPause).pixmap(24, 24).toImage());
}

// A deferred icon is made when a button first paints it, once for all its copies, and draws
// what was made.
TEST(StyleIcon, DeferredIconIsMadeOnFirstPaintOnce)
{
    int made = 0;
    QPixmap red(16, 16);
    red.fill(Qt::red);
    const QIcon icon = DeferredIcon([&] {
        ++made;
        return QIcon(red);
    });
    QPushButton a, b;
    a.setIcon(icon);
    b.setIcon(icon);
    a.setIconSize(QSize(16, 16));
    EXPECT_FALSE(a.icon().isNull());
    EXPECT_EQ(made, 0);
    Grab(a);
    EXPECT_EQ(made, 1);
    Grab(b);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(a.icon().pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32).pixel(8, 8),
              QColor(Qt::red).rgba());
}
