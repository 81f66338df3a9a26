#include "studio/windows/tfdevsignals.h"

#include "studio/windows/connectors.h"

#include <QLabel>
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
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(QPixmap::fromImage(DrawConnectorsPicture()));
    Image1->setFixedSize(kConnectorsWidth, kConnectorsHeight);
    v->addWidget(Image1);
}
