#pragma once
#include "platform/formbase.h"
#include "controller/device/xyplot.h"

#include <QDialog>
#include <QImage>
#include <QPoint>
#include <QTimer>
#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;

// The picture of the X/Y view: shows its image and reports mouse moves in image pixels.
// The image (1 MB) is made the first time it is drawn into, read or painted, not when the
// window is made.
class TXYImage : public QWidget {
public:
    explicit TXYImage(QWidget* parent = nullptr);
    // The image, made white when first asked for (or cleared, after Clear()).
    QImage& Picture();
    bool PictureMade() const { return !picture_.isNull(); }
    // White with a grey frame and a dotted 10 x 10 grid.
    void Clear();
    std::function<void(int x, int y)> OnMouseMove;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    QImage picture_;
    // Clear() came before the image was made: it is made cleared.
    bool madeCleared_ = false;
};

// The X/Y view: the path of drives M1 (horizontal) and M2 (vertical) traced on a 500 x 500
// image every 20 ms, also while the window is hidden.
class StudioCore;

class TFVisualisation : public TForm<QDialog> {
    Q_OBJECT
public:
    // The studio core this window is a view of.
    void AttachCore(StudioCore* core) { core_ = core; }
    explicit TFVisualisation(QWidget* parent = nullptr);

    void FormCreate() override;
    void Btn_ClearClick();
    void TimerDrawTimer();
    void ImgMouseMove(int x, int y);
    void BitBtn2Click();
    // Key filters of the three edits: the scale takes a fraction with either separator, the
    // offsets are whole pixels.
    static QChar EditScaleKeyPress(QChar key);
    static QChar EditOffsetXKeyPress(QChar key);
    static QChar EditOffsetYKeyPress(QChar key);

    // Settings as the three edits hold them now.
    XYSettings Settings() const;
    float PosToPixelX(float position) const;
    float PosToPixelY(float position) const;
    void DrawMarker(int x, int y, const QColor& colour);

    // The text of a status panel (0 cursor, 1 current point, 2 empty).
    QString StatusText(int panel) const;

    TXYImage* Img;
    QPushButton* Btn_Clear;
    QPushButton* BitBtn2;
    QCheckBox* CB_ShowCoord;
    QGroupBox* GroupBox1;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLineEdit* EditScale;
    QLineEdit* EditOffsetX;
    QLineEdit* EditOffsetY;
    QStatusBar* StatusBar1;
    QLabel* StatusPanel[3];
    QTimer TimerDraw;

    XYPlot Plot;
    // The pen position of the trace in the picture.
    QPoint PenPos{0, 0};

private:
    StudioCore* core_ = nullptr;
    // The three edits read when they change, not at every tick.
    XYSettings settings_;
    // The point the status panel shows.
    XYPoint shownPoint_;
    bool pointShown_ = false;
};

extern TFVisualisation* FVisualisation;
