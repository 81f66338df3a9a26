/*
 * Sizes the dialog to 320 by 300; THelp_RAMP starts null.
 */
#include "editor/tthelp_ramp.h"

TTHelp_RAMP* THelp_RAMP = nullptr;

TTHelp_RAMP::TTHelp_RAMP(QWidget* parent)
    : TForm<QDialog>(QStringLiteral("TTHelp_RAMP"), parent)
{
    resize(320, 300);
}
