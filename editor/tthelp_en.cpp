/*
 * Sizes the dialog to 280 by 200; THelp_EN starts null.
 */
#include "editor/tthelp_en.h"

TTHelp_EN* THelp_EN = nullptr;

TTHelp_EN::TTHelp_EN(QWidget* parent)
    : TForm<QDialog>(QStringLiteral("TTHelp_EN"), parent)
{
    resize(280, 200);
}
