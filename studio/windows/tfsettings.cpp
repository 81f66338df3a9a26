#include "studio/windows/tfsettings.h"

TFSettings* FSettings = nullptr;

TFSettings::TFSettings(QWidget* parent)
    : TForm<QDialog>(QStringLiteral("TFSettings"), parent)
{
    resize(320, 160);
}
