/*
 * Sizes the dialog to 280 by 200; THelp_WAITPOS starts null.
 */
#include "editor/tthelp_waitpos.h"

TTHelp_WAITPOS* THelp_WAITPOS = nullptr;

TTHelp_WAITPOS::TTHelp_WAITPOS(QWidget* parent)
    : TForm<QDialog>(QStringLiteral("TTHelp_WAITPOS"), parent)
{
    resize(280, 200);
}
