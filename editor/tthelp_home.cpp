/*
 * Sizes the dialog to 300 by 260; THelp_HOME starts null.
 */
#include "editor/tthelp_home.h"

TTHelp_HOME* THelp_HOME = nullptr;

TTHelp_HOME::TTHelp_HOME(QWidget* parent)
    : TForm<QDialog>(QStringLiteral("TTHelp_HOME"), parent)
{
    resize(300, 260);
}
