/*
 * Sizes the dialog to 260 by 180; THelp_ZEROPOS starts null.
 */
#include "editor/tthelp_zeropos.h"

TTHelp_ZEROPOS* THelp_ZEROPOS = nullptr;

TTHelp_ZEROPOS::TTHelp_ZEROPOS(QWidget* parent)
    : TForm<QDialog>(QStringLiteral("TTHelp_ZEROPOS"), parent)
{
    resize(260, 180);
}
