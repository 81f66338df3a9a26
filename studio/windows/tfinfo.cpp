#include "studio/windows/tfinfo.h"

TFInfo* FInfo = nullptr;

TFInfo::TFInfo(QWidget* parent)
    : TForm<QDialog>(QStringLiteral("TFInfo"), parent)
{
    resize(420, 300);
}
