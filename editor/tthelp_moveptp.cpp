/*
 * Sizes the dialog to 300 by 320; THelp_MOVEPTP starts null.
 */
#include "editor/tthelp_moveptp.h"

TTHelp_MOVEPTP* THelp_MOVEPTP = nullptr;

TTHelp_MOVEPTP::TTHelp_MOVEPTP(QWidget* parent)
    : TForm<QDialog>(QStringLiteral("TTHelp_MOVEPTP"), parent)
{
    resize(300, 320);
}
