/*
 * Sizes the dialog to 1195 by 370; FormSym starts null.
 */
#include "editor/tformsym.h"

TFormSym* FormSym = nullptr;

TFormSym::TFormSym(QWidget* parent)
    : TForm<QDialog>(QStringLiteral("TFormSym"), parent)
{
    resize(1195, 370);
}
