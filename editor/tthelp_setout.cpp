/*
 * Sizes the dialog to 260 by 180; THelp_SetOUT starts null.
 */
#include "editor/tthelp_setout.h"

TTHelp_SetOUT* THelp_SetOUT = nullptr;

TTHelp_SetOUT::TTHelp_SetOUT(QWidget* parent)
    : TForm<QDialog>(QStringLiteral("TTHelp_SetOUT"), parent)
{
    resize(260, 180);
}
