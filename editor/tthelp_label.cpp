/*
 * Sizes the dialog to 360 by 180; THelp_Label starts null.
 */
#include "editor/tthelp_label.h"

TTHelp_Label* THelp_Label = nullptr;

TTHelp_Label::TTHelp_Label(QWidget* parent)
    : TForm<QDialog>(QStringLiteral("TTHelp_Label"), parent)
{
    resize(360, 180);
}
