/*
 * Declares a QDialog-based form and the global pointer shared for it.
 */
#pragma once
#include "platform/formbase.h"

#include <QDialog>

class TTHelp_RAMP : public TForm<QDialog> {
    Q_OBJECT
public:
    explicit TTHelp_RAMP(QWidget* parent = nullptr);
};

extern TTHelp_RAMP* THelp_RAMP;
