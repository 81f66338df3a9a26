/*
 * Sizes the dialog to 260 by 180; THelp_BRAKE starts null.
 */
#include "editor/tthelp_brake.h"

TTHelp_BRAKE* THelp_BRAKE = nullptr;

TTHelp_BRAKE::TTHelp_BRAKE(QWidget* parent)
    : TForm<QDialog>(QStringLiteral("TTHelp_BRAKE"), parent)
{
    resize(260, 180);
}
