#include "studio/windows/tfaxisconfig.h"

TFAxisConfig* FAxisConfig = nullptr;

TFAxisConfig::TFAxisConfig(QWidget* parent)
    : TForm<QDialog>(QStringLiteral("TFAxisConfig"), parent)
{
    resize(560, 480);
}
