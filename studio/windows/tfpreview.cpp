#include "studio/windows/tfpreview.h"

TFPreview* FPreview = nullptr;

TFPreview::TFPreview(QWidget* parent)
    : TForm<QDialog>(QStringLiteral("TFPreview"), parent)
{
    resize(760, 420);
}
