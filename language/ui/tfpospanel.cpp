/*
 * Sizes the dialog and defines its global pointer, null at first.
 */
#include "language/ui/tfpospanel.h"

TFPosPanel* FPosPanel = nullptr;

TFPosPanel::TFPosPanel(QWidget* parent)
    : TForm<QDialog>(QStringLiteral("TFPosPanel"), parent)
{
    resize(395, 595);
}
