#include "platform/lazypicture.h"

TLazyPicture::TLazyPicture(QSize size, std::function<QPixmap()> draw, QWidget* parent)
    : QLabel(parent)
    , draw_(std::move(draw))
{
    // The label's size does not wait for the picture: the window's layout is the same
    // before and after it is drawn.
    setFixedSize(size);
}

void TLazyPicture::MakePicture()
{
    if (!draw_)
        return;
    const std::function<QPixmap()> draw = std::move(draw_);
    draw_ = nullptr;
    setPixmap(draw());
}

void TLazyPicture::showEvent(QShowEvent* e)
{
    MakePicture();
    QLabel::showEvent(e);
}

void TLazyPicture::paintEvent(QPaintEvent* e)
{
    MakePicture();
    QLabel::paintEvent(e);
}
