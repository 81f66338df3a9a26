/*
 * Sizes the dialog to 300 by 240; THelp_SETPOS starts null.
 */
#include "editor/tthelp_setpos.h"

TTHelp_SETPOS* THelp_SETPOS = nullptr;

TTHelp_SETPOS::TTHelp_SETPOS(QWidget* parent)
    : TForm<QDialog>(QStringLiteral("TTHelp_SETPOS"), parent)
{
    resize(300, 240);
}
