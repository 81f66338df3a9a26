/*
 * Builds the About box from a logo, a read-only text, a web link and a closing button. FormShow
 * writes the text anew at each opening, returns the link to its resting look and centres the box.
 * The link is an ordinary label: eventFilter turns mouse events on it into the highlight and the
 * opening of the web address.
 */
#include "studio/windows/tfinfo.h"

#include "platform/colors.h"
#include "platform/lazypicture.h"
#include "platform/shellopen.h"
#include "studio/windows/tfmain.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTextEdit>
#include <QUrl>
#include <QVBoxLayout>

TFInfo* FInfo = nullptr;

// The address is what gets opened and the caption is what is shown. Nothing ties them together, so
// they have to be changed as a pair.
const char* const TFInfo::kWebAddress = "https://www.example.com/";
const char* const TFInfo::kWebCaption = "www.example.com";

namespace {
// The program's own logo: the controller's name on a dark plate with four axis marks.
QPixmap Logo()
{
    QPixmap pm(96, 96);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 70, 130));
    p.drawRoundedRect(QRectF(4, 4, 88, 88), 12, 12);
    p.setPen(QPen(QColor(120, 200, 255), 3));
    // The marks are 19 pixels apart, at x = 20, 39, 58 and 77, which keeps them within the plate's
    // span of 4 to 92.
    for (int i = 0; i < 4; ++i)
        p.drawLine(QPointF(20 + 19 * i, 70), QPointF(20 + 19 * i, 78));
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(30);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(4, 12, 88, 40), Qt::AlignCenter, QStringLiteral("TQ"));
    f.setPixelSize(13);
    p.setFont(f);
    p.drawText(QRectF(4, 44, 88, 20), Qt::AlignCenter, QStringLiteral("5271"));
    return pm;
}

// The bytes run blue, green, red, as ColorFromBGR takes them: blue 204, green 102, red 0.
const uint32_t kHotLight = 0xCC6600; // the link colour under the mouse
} // namespace

TFInfo::TFInfo(QWidget* parent)
    : TForm<QDialog>(QStringLiteral("TFInfo"), parent)
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    SetWidgetColor(this, QColor(Qt::white));
    setAutoFillBackground(true);

    auto* v = new QVBoxLayout(this);
    v->setSizeConstraint(QLayout::SetFixedSize);
    auto* top = new QHBoxLayout;
    // The function itself is passed, not its result, and the size given must match the pixmap it
    // makes.
    Image2 = new TLazyPicture(QSize(96, 96), &Logo, this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setAlignment(Qt::AlignTop);
    top->addWidget(Image2, 0, Qt::AlignTop);

    Info = new QTextEdit(this);
    Info->setObjectName(QStringLiteral("Info"));
    Info->setReadOnly(true);
    Info->setFrameShape(QFrame::NoFrame);
    Info->setFixedSize(360, 170);
    QFont f(QStringLiteral("Calibri"));
    f.setPixelSize(13);
    Info->setFont(f);
    SetWidgetColor(Info, QColor(Qt::white));
    top->addWidget(Info);
    v->addLayout(top);

    auto* link = new QHBoxLayout;
    Label_Site = new QLabel(this);
    Label_Site->setObjectName(QStringLiteral("Label_Site"));
    Label_Site->setText(QStringLiteral("site: "));
    Label_WWW = new QLabel(this);
    Label_WWW->setObjectName(QStringLiteral("Label_WWW"));
    Label_WWW->setText(QLatin1String(kWebCaption));
    QFont lf = Label_WWW->font();
    lf.setUnderline(true);
    Label_WWW->setFont(lf);
    // QLabel has no signals for the mouse entering, leaving or being released, so the box watches
    // the label's events.
    Label_WWW->installEventFilter(this);
    link->addStretch(1);
    link->addWidget(Label_Site);
    link->addWidget(Label_WWW);
    v->addLayout(link);

    auto* buttons = new QHBoxLayout;
    BitBtn1 = new QPushButton(this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setMinimumWidth(90);
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    v->addLayout(buttons);
    connect(BitBtn1, &QPushButton::clicked, this, &TFInfo::BitBtn1Click);
}

// The texts are looked up on each call, so the box follows the language active when it opens.
QStringList TFInfo::AboutLines() const
{
    return {siLang1.GetText(QStringLiteral("IDS_3")) + QLatin1String(TFMain::kVersionText), QStringLiteral(" "),
            siLang1.GetText(QStringLiteral("IDS_4")), QStringLiteral(" "), siLang1.GetText(QStringLiteral("IDS_1"))};
}

void TFInfo::FormShow()
{
    // append adds to what is already there, so without clearing, each opening would repeat the
    // lines.
    Info->clear();
    for (const QString& line : AboutLines())
        Info->append(line);
    // The box may have been closed while the link was highlighted, and the leave handler brings
    // back the black text and normal cursor.
    Label_WWWMouseLeave();
    // The size has to be final before centring, because the move below uses half of it. With a
    // centre at (500, 400) and a box of 400 by 200, rect().center() is (199, 99) and the box goes
    // to (301, 301).
    adjustSize();
    if (centreOn_)
        move(centreOn_->frameGeometry().center() - rect().center());
}

void TFInfo::BitBtn1Click() { accept(); }

void TFInfo::Label_WWWMouseEnter()
{
    Label_WWW->setCursor(Qt::PointingHandCursor);
    SetWidgetTextColor(Label_WWW, ColorFromBGR(kHotLight));
}

void TFInfo::Label_WWWMouseLeave()
{
    Label_WWW->unsetCursor();
    SetWidgetTextColor(Label_WWW, QColor(Qt::black));
}

void TFInfo::Label_WWWMouseUp() { ShellOpen(QUrl(QLatin1String(kWebAddress))); }

bool TFInfo::eventFilter(QObject* watched, QEvent* event)
{
    // Events are observed and then passed to the base filter, so the label still does its own
    // handling.
    if (watched == Label_WWW) {
        switch (event->type()) {
        case QEvent::Enter: Label_WWWMouseEnter(); break;
        case QEvent::Leave: Label_WWWMouseLeave(); break;
        case QEvent::MouseButtonRelease: Label_WWWMouseUp(); break;
        default: break;
        }
    }
    return TForm<QDialog>::eventFilter(watched, event);
}
