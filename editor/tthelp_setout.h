/*
 * Declares a QDialog-based form and the global pointer shared for it.
 */
#pragma once
#include "platform/formbase.h"

#include <QDialog>

class TTHelp_SetOUT : public TForm<QDialog> {
    Q_OBJECT
public:
    explicit TTHelp_SetOUT(QWidget* parent = nullptr);
};

extern TTHelp_SetOUT* THelp_SetOUT;
