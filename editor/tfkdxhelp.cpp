/*
 * Sizes the dialog to 655 by 611; FKdxHelp starts null.
 */
#include "editor/tfkdxhelp.h"

TFKdxHelp* FKdxHelp = nullptr;

TFKdxHelp::TFKdxHelp(QWidget* parent)
    : TForm<QDialog>(QStringLiteral("TFKdxHelp"), parent)
{
    resize(655, 611);
}
