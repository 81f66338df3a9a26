/*
 * Sizes the dialog to 420 by 360; THelp_CIRC starts null.
 */
#include "editor/tthelp_circ.h"

TTHelp_CIRC* THelp_CIRC = nullptr;

TTHelp_CIRC::TTHelp_CIRC(QWidget* parent)
    : TForm<QDialog>(QStringLiteral("TTHelp_CIRC"), parent)
{
    resize(420, 360);
}
