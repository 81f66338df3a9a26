/*
 * Sizes the dialog to 260 by 300; THelp_Jump starts null.
 */
#include "editor/tthelp_jump.h"

TTHelp_Jump* THelp_Jump = nullptr;

TTHelp_Jump::TTHelp_Jump(QWidget* parent)
    : TForm<QDialog>(QStringLiteral("TTHelp_Jump"), parent)
{
    resize(260, 300);
}
