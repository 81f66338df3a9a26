#pragma once
#include "editor/wizards/tthelp_setpos.h"

// The position's form with the velocity's buttons.
class TTHelp_SETVEL : public TTHelp_AbsRel {
    Q_OBJECT
public:
    explicit TTHelp_SETVEL(QWidget* parent = nullptr);
    QRadioButton*& Rb_VABS = Abs;
    QRadioButton*& Rb_VREL = Rel;
};

extern TTHelp_SETVEL* THelp_SETVEL;
