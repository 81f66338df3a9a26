/*
 * Reuses the absolute/relative form and supplies just its own button names.
 */
#include "editor/wizards/tthelp_setvel.h"

TTHelp_SETVEL* THelp_SETVEL = nullptr;

TTHelp_SETVEL::TTHelp_SETVEL(QWidget* parent)
    : TTHelp_AbsRel(QStringLiteral("TTHelp_SETVEL"), "Rb_VABS", "Rb_VREL", parent)
{
}
