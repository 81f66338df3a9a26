#include "studio/windows/tfvisualisation.h"

TFVisualisation* FVisualisation = nullptr;

TFVisualisation::TFVisualisation(QWidget* parent)
    : TForm<QDialog>(QStringLiteral("TFVisualisation"), parent)
{
    resize(700, 560);
}
