/*
 * Sizes the dialog to 136 by 93; FGetVal starts null.
 */
#include "editor/tfgetval.h"

TFGetVal* FGetVal = nullptr;

TFGetVal::TFGetVal(QWidget* parent)
    : TForm<QDialog>(QStringLiteral("TFGetVal"), parent)
{
    resize(136, 93);
}
