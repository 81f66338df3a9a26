/*
 * Sizes the dialog to 640 by 300; THelp_IFVar starts null.
 */
#include "editor/tthelp_ifvar.h"

TTHelp_IFVar* THelp_IFVar = nullptr;

TTHelp_IFVar::TTHelp_IFVar(QWidget* parent)
    : TForm<QDialog>(QStringLiteral("TTHelp_IFVar"), parent)
{
    resize(640, 300);
}
