/*
 * Shows the connectors picture in a window without margins that takes its size from the picture.
 */
#include "studio/windows/tfdevsignals.h"

#include "studio/windows/connectors.h"

#include <QPixmap>
#include <QVBoxLayout>

TFDevSignals* FDevSignals = nullptr;

TFDevSignals::TFDevSignals(QWidget* parent)
    : TForm<QDialog>(QStringLiteral("TFDevSignals"), parent)
{
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSizeConstraint(QLayout::SetFixedSize);
    // Passing the size up front lets the layout settle without the pixmap; the function draws it
    // only when called.
    Image1 = new TLazyPicture(
        QSize(kConnectorsWidth, kConnectorsHeight), [] { return QPixmap::fromImage(DrawConnectorsPicture()); }, this);
    Image1->setObjectName(QStringLiteral("Image1"));
    v->addWidget(Image1);
}
