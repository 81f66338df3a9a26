#include "studio/windows/tfjog.h"

TFJog* FJog = nullptr;

TFJog::TFJog(QWidget* parent)
    : TForm<QDialog>(QStringLiteral("TFJog"), parent)
{
    resize(420, 320);
}
