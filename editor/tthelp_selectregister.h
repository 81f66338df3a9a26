/*
 * Declares a QDialog-based form and the global pointer shared for it.
 */
#pragma once
#include "platform/formbase.h"

#include <QDialog>

class TTHelp_SelectRegister : public TForm<QDialog> {
    Q_OBJECT
public:
    explicit TTHelp_SelectRegister(QWidget* parent = nullptr);
};

extern TTHelp_SelectRegister* THelp_SelectRegister;
