/*
 * Declares a QDialog-based form and the global pointer shared for it.
 */
#pragma once
#include "platform/formbase.h"

#include <QDialog>

class TTHelp_Delay : public TForm<QDialog> {
    Q_OBJECT
public:
    explicit TTHelp_Delay(QWidget* parent = nullptr);
};

extern TTHelp_Delay* THelp_Delay;
