/*
 * Sizes the dialog to 300 by 240; THelp_SETVEL starts null.
 */
#include "editor/tthelp_setvel.h"

TTHelp_SETVEL* THelp_SETVEL = nullptr;

TTHelp_SETVEL::TTHelp_SETVEL(QWidget* parent)
    : TForm<QDialog>(QStringLiteral("TTHelp_SETVEL"), parent)
{
    resize(300, 240);
}
