/*
 * Sizes the dialog to a narrow 176 by 302; THelp_SelectRegister starts null.
 */
#include "editor/tthelp_selectregister.h"

TTHelp_SelectRegister* THelp_SelectRegister = nullptr;

TTHelp_SelectRegister::TTHelp_SelectRegister(QWidget* parent)
    : TForm<QDialog>(QStringLiteral("TTHelp_SelectRegister"), parent)
{
    resize(176, 302);
}
