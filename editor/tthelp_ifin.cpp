/*
 * Sizes the dialog to 260 by 180; THelp_IFIN starts null.
 */
#include "editor/tthelp_ifin.h"

TTHelp_IFIN* THelp_IFIN = nullptr;

TTHelp_IFIN::TTHelp_IFIN(QWidget* parent)
    : TForm<QDialog>(QStringLiteral("TTHelp_IFIN"), parent)
{
    resize(260, 180);
}
