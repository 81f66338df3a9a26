#include "studio/windows/tfdevsignals.h"

TFDevSignals* FDevSignals = nullptr;

TFDevSignals::TFDevSignals(QWidget* parent)
    : TForm<QDialog>(QStringLiteral("TFDevSignals"), parent)
{
    resize(761, 425);
}
