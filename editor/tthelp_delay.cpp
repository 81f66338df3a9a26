/*
 * Sizes the dialog to 300 by 160; THelp_Delay starts null.
 */
#include "editor/tthelp_delay.h"

TTHelp_Delay* THelp_Delay = nullptr;

TTHelp_Delay::TTHelp_Delay(QWidget* parent)
    : TForm<QDialog>(QStringLiteral("TTHelp_Delay"), parent)
{
    resize(300, 160);
}
