/*
 * Sizes the dialog to 260 by 180; THelp_STOP starts null.
 */
#include "editor/tthelp_stop.h"

TTHelp_STOP* THelp_STOP = nullptr;

TTHelp_STOP::TTHelp_STOP(QWidget* parent)
    : TForm<QDialog>(QStringLiteral("TTHelp_STOP"), parent)
{
    resize(260, 180);
}
