/*
 * Checks that a picture label puts off its drawing until it is first seen, yet takes its full
 * place in the layout before that. A counter in the drawing callback shows when and how often it
 * runs, and grabbed images show that the result is right.
 */
#include "platform/lazypicture.h"

#include <QPainter>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

namespace {
QPixmap Drawing()
{
    // The diagonal and the off-centre block make the picture uneven, so a shifted or mirrored copy
    // would not compare equal.
    QPixmap p(60, 40);
    p.fill(Qt::white);
    QPainter g(&p);
    g.setPen(QPen(Qt::red, 3));
    g.drawLine(0, 0, 59, 39);
    g.fillRect(40, 2, 15, 10, Qt::blue);
    return p;
}

// Images of different formats never compare equal in Qt, so both sides are brought to one format
// first.
QImage Rgb(const QImage& i) { return i.convertToFormat(QImage::Format_RGB32); }
} // namespace

// However the label is first seen (its window shown, or a window never shown grabbed), the
// picture is drawn then and only once, and the label has its size from the start.
TEST(LazyPicture, DrawnOnceWhenFirstSeenWithItsSizeFromTheStart)
{
    const struct {
        const char* how;
        std::function<QImage(QWidget& window, QLabel& label)> see;
    } ways[] = {
        {"window shown",
         [](QWidget& window, QLabel& label) {
             window.show();
             return label.grab().toImage();
         }},
        {"hidden window grabbed",
         [](QWidget& window, QLabel& label) { return window.grab().toImage().copy(label.geometry()); }},
    };
    const QImage want = Rgb(Drawing().toImage());
    for (const auto& way : ways) {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        layout->setSizeConstraint(QLayout::SetFixedSize);
        int draws = 0;
        auto* label = new TLazyPicture(
            QSize(60, 40),
            [&draws] {
                ++draws;
                return Drawing();
            },
            &window);
        layout->addWidget(label);
        const QSize windowSize = window.sizeHint();
        EXPECT_EQ(label->size(), QSize(60, 40)) << way.how;
        EXPECT_EQ(draws, 0) << way.how;
        EXPECT_FALSE(label->PictureMade()) << way.how;

        // Showing and grabbing may each paint the label, yet the count must stop at 1.
        EXPECT_TRUE(Rgb(way.see(window, *label)) == want) << way.how;
        EXPECT_EQ(draws, 1) << way.how;
        EXPECT_TRUE(label->PictureMade()) << way.how;
        EXPECT_EQ(window.sizeHint(), windowSize) << way.how;

        // A later showing must reuse the picture already made, so the count stays at 1.
        window.hide();
        window.show();
        EXPECT_TRUE(Rgb(label->grab().toImage()) == want) << way.how;
        EXPECT_EQ(draws, 1) << way.how;
        EXPECT_EQ(label->size(), QSize(60, 40)) << way.how;
    }
}
