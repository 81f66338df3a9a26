/*
 * Sizes the dialog to 640 by 300; THelp_SETReg starts null.
 */
#include "editor/tthelp_setreg.h"

TTHelp_SETReg* THelp_SETReg = nullptr;

TTHelp_SETReg::TTHelp_SETReg(QWidget* parent)
    : TForm<QDialog>(QStringLiteral("TTHelp_SETReg"), parent)
{
    resize(640, 300);
}
