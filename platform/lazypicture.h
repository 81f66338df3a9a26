#pragma once
#include <QLabel>
#include <QPixmap>
#include <functional>

// A label of a fixed size whose picture is drawn the first time the label is shown or
// painted, not when its window is made: the windows are all made hidden at start-up and
// many of them are never opened. The picture is drawn once and kept.
class TLazyPicture : public QLabel {
public:
    TLazyPicture(QSize size, std::function<QPixmap()> draw, QWidget* parent = nullptr);

    bool PictureMade() const { return !draw_; }

protected:
    void showEvent(QShowEvent* e) override;
    // Also when painted while hidden (a grab or render of a window never shown).
    void paintEvent(QPaintEvent* e) override;

private:
    void MakePicture();

    std::function<QPixmap()> draw_;
};
