/*
 * Traces the positions of two axes as a line on a square image and marks points on request. A
 * timer tick turns the current positions into a pixel point with the scale and offsets from the
 * three edits, Plot decides whether to draw a line to it or move the pen, and the changed image is
 * repainted. The image outlives paint events, so the trace accumulates until it is cleared. The
 * core must be attached before the first tick, which reads the positions through it without a
 * check.
 */
#include "studio/windows/tfvisualisation.h"

#include "common/numtext.h"
#include "controller/core/studiocore.h"
#include "controller/device/userregs.h"
#include "platform/editfields.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

TFVisualisation* FVisualisation = nullptr;

namespace {
constexpr int kSize = XYPlot::kImageSize;

// The trace pen: solid red, one pixel.
QPen TracePen() { return QPen(QColor(Qt::red), 1, Qt::SolidLine); }

void DrawClearedPicture(QImage& picture)
{
    QPainter p(&picture);
    p.setPen(QPen(QColor(128, 128, 128), 1, Qt::SolidLine));
    p.setBrush(Qt::white);
    // An outline drawn with a one-pixel pen covers width + 1 pixels, so kSize - 1 puts the right
    // and bottom edges on the last pixel.
    p.drawRect(0, 0, kSize - 1, kSize - 1);
    p.setPen(QPen(QColor(128, 128, 128), 1, Qt::DotLine));
    const int h = picture.height();
    // With a height of 500 the lines fall at 500, 450 and so on down to 50; the one at 500 lies
    // just past the last pixel, 499, and is clipped. The height serves for both directions because
    // the image is square.
    for (int n = 10; n >= 1; --n) {
        p.drawLine(n * h / 10, 0, n * h / 10, h);
        p.drawLine(0, n * h / 10, h, n * h / 10);
    }
}
} // namespace

TXYImage::TXYImage(QWidget* parent)
    : QWidget(parent)
{
    setFixedSize(kSize, kSize);
    // Without tracking, Qt reports moves only while a mouse button is held, and the cursor
    // read-out would stand still.
    setMouseTracking(true);
    setCursor(Qt::CrossCursor);
}

QImage& TXYImage::Picture()
{
    // The first caller makes the image, be it a paint, a trace line or a marker; a Clear() that
    // came earlier is carried out now.
    if (picture_.isNull()) {
        picture_ = QImage(kSize, kSize, QImage::Format_RGB32);
        picture_.fill(Qt::white);
        if (madeCleared_)
            DrawClearedPicture(picture_);
    }
    return picture_;
}

void TXYImage::Clear()
{
    // Clearing sets every pixel, so an image not made yet need not be made for it.
    if (picture_.isNull()) {
        // The flag makes Picture() draw the grid when it makes the image. No repaint is asked for,
        // because a widget that had been painted would have its image already.
        madeCleared_ = true;
        return;
    }
    DrawClearedPicture(picture_);
    update();
}

void TXYImage::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawImage(0, 0, Picture());
}

void TXYImage::mouseMoveEvent(QMouseEvent* e)
{
    if (OnMouseMove)
        OnMouseMove(int(e->position().x()), int(e->position().y()));
    QWidget::mouseMoveEvent(e);
}

TFVisualisation::TFVisualisation(QWidget* parent)
    : TForm<QDialog>(QStringLiteral("TFVisualisation"), parent)
{
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->setSizeConstraint(QLayout::SetFixedSize);
    auto* h = new QHBoxLayout;
    h->setContentsMargins(8, 8, 8, 8);
    h->setSpacing(10);

    Img = new TXYImage(this);
    Img->setObjectName(QStringLiteral("Img"));
    Img->OnMouseMove = [this](int x, int y) { ImgMouseMove(x, y); };
    h->addWidget(Img);

    auto* side = new QVBoxLayout;
    auto button = [this](const char* name) {
        auto* b = new QPushButton(this);
        b->setObjectName(QLatin1String(name));
        b->setMinimumHeight(28);
        return b;
    };
    Btn_Clear = button("Btn_Clear");
    BitBtn2 = button("BitBtn2");
    CB_ShowCoord = new QCheckBox(this);
    CB_ShowCoord->setObjectName(QStringLiteral("CB_ShowCoord"));
    side->addWidget(Btn_Clear);
    side->addSpacing(12);
    side->addWidget(BitBtn2);
    side->addWidget(CB_ShowCoord);
    side->addSpacing(12);

    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* g = new QGridLayout(GroupBox1);
    // The label and edit pointers are taken by reference, so a call fills two members of the
    // window.
    auto row = [this, g](QLabel*& label, const char* labelName, QLineEdit*& edit, const char* editName,
                         const char* text, QChar (*filter)(QChar), int r) {
        label = new QLabel(GroupBox1);
        label->setObjectName(QLatin1String(labelName));
        edit = new QLineEdit(GroupBox1);
        edit->setObjectName(QLatin1String(editName));
        edit->setText(QLatin1String(text));
        edit->setMaximumWidth(70);
        InstallCharFilter(edit, filter);
        g->addWidget(label, r, 0);
        g->addWidget(edit, r, 1);
    };
    row(Label1, "Label1", EditScale, "EditScale", "1", &TFVisualisation::EditScaleKeyPress, 0);
    row(Label2, "Label2", EditOffsetX, "EditOffsetX", "250", &TFVisualisation::EditOffsetXKeyPress, 1);
    row(Label3, "Label3", EditOffsetY, "EditOffsetY", "250", &TFVisualisation::EditOffsetYKeyPress, 2);
    side->addWidget(GroupBox1);
    side->addStretch(1);
    h->addLayout(side);
    v->addLayout(h);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    const int widths[3] = {200, 200, 50};
    for (int i = 0; i < 3; ++i) {
        StatusPanel[i] = new QLabel(StatusBar1);
        StatusPanel[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        StatusPanel[i]->setFixedWidth(widths[i]);
        StatusBar1->addWidget(StatusPanel[i]);
    }
    v->addWidget(StatusBar1);

    TimerDraw.setObjectName(QStringLiteral("TimerDraw"));
    TimerDraw.setInterval(20);
    connect(&TimerDraw, &QTimer::timeout, this, &TFVisualisation::TimerDrawTimer);
    for (QLineEdit* e : {EditScale, EditOffsetX, EditOffsetY})
        connect(e, &QLineEdit::textChanged, this, [this] {
            settings_ = XYSettings::FromTexts(EditScale->text(), EditOffsetX->text(), EditOffsetY->text());
        });
    // The edits got their texts before the connections above existed, so the first reading is made
    // here.
    settings_ = XYSettings::FromTexts(EditScale->text(), EditOffsetX->text(), EditOffsetY->text());
    connect(Btn_Clear, &QPushButton::clicked, this, &TFVisualisation::Btn_ClearClick);
    connect(BitBtn2, &QPushButton::clicked, this, &TFVisualisation::BitBtn2Click);
    NoDefaultButtons(this);
}

void TFVisualisation::FormCreate()
{
    // Cleared before the timer starts, so the first trace line falls on the finished grid.
    Btn_ClearClick();
    TimerDraw.start();
}

QChar TFVisualisation::EditScaleKeyPress(QChar key) { return DecimalKeyFilter(key); }
QChar TFVisualisation::EditOffsetXKeyPress(QChar key) { return NumericKeyFilter(key); }
QChar TFVisualisation::EditOffsetYKeyPress(QChar key) { return NumericKeyFilter(key); }

XYSettings TFVisualisation::Settings() const { return settings_; }

float TFVisualisation::PosToPixelX(float position) const { return float(XYPlot::PosToPixelX(Settings(), position)); }
float TFVisualisation::PosToPixelY(float position) const { return float(XYPlot::PosToPixelY(Settings(), position)); }

void TFVisualisation::Btn_ClearClick() { Img->Clear(); }

void TFVisualisation::TimerDrawTimer()
{
    const XYPoint pt =
        XYPlot::Point(settings_, core_->Records().AxisStatus.Position(0), core_->Records().AxisStatus.Position(1));
    // The line starts from the old PenPos, so the pen may be moved only after it is drawn.
    const XYPlot::Step step = Plot.Advance(pt);
    if (step.drawLine) {
        // Far points are clipped by the picture.
        QPainter p(&Img->Picture());
        p.setPen(TracePen());
        p.drawLine(PenPos, QPoint(pt.x, pt.y));
        p.end();
        Img->update();
    }
    if (step.moveTo)
        PenPos = QPoint(pt.x, pt.y);
    // pointShown_ forces the text out on the first tick, even when the point equals the initial
    // shownPoint_; after that an unchanged point costs no label update.
    if (!pointShown_ || pt != shownPoint_) {
        StatusPanel[1]->setText(XYCurrentText(pt));
        shownPoint_ = pt;
        pointShown_ = true;
    }
}

void TFVisualisation::ImgMouseMove(int x, int y)
{
    qint64 cx = 0, cy = 0;
    // When Cursor() gives no position, the panel keeps its last text.
    if (XYPlot::Cursor(Settings(), x, y, cx, cy))
        StatusPanel[0]->setText(XYCursorText(cx, cy));
}

void TFVisualisation::BitBtn2Click() { DrawMarker(Plot.Current.x, Plot.Current.y, QColor(Qt::red)); }

void TFVisualisation::DrawMarker(int x, int y, const QColor& colour)
{
    QPainter p(&Img->Picture());
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    // Both corners belong to the QRect, so the marker is 11 pixels wide: x = 250 covers 245 to
    // 255.
    p.drawEllipse(QRect(QPoint(x - 5, y - 5), QPoint(x + 5, y + 5)));
    if (CB_ShowCoord->isChecked()) {
        QFont f = p.font();
        f.setPointSize(7);
        f.setBold(false);
        p.setFont(f);
        p.setPen(QColor(Qt::blue));
        p.setBrush(Qt::NoBrush);
        const QString text = XYMarkerText({x, y});
        // The text's top left corner at (x + 2, y + 2).
        p.drawText(QRect(x + 2, y + 2, kSize, kSize), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, text);
    }
    p.end();
    Img->update();
}

QString TFVisualisation::StatusText(int panel) const
{
    // A panel number outside 0..2 gives an empty string instead of reading past the array.
    return panel >= 0 && panel < 3 ? StatusPanel[panel]->text() : QString();
}
