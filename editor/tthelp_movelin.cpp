/*
 * Sizes the dialog to 420 by 340; THelp_MOVELIN starts null.
 */
#include "editor/tthelp_movelin.h"

TTHelp_MOVELIN* THelp_MOVELIN = nullptr;

TTHelp_MOVELIN::TTHelp_MOVELIN(QWidget* parent)
    : TForm<QDialog>(QStringLiteral("TTHelp_MOVELIN"), parent)
{
    resize(420, 340);
}
