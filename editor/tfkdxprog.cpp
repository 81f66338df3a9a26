/*
 * Sizes the dialog to 1065 by 864; FKdxProg starts null.
 */
#include "editor/tfkdxprog.h"

TFKdxProg* FKdxProg = nullptr;

TFKdxProg::TFKdxProg(QWidget* parent)
    : TForm<QDialog>(QStringLiteral("TFKdxProg"), parent)
{
    resize(1065, 864);
}
