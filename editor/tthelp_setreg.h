/*
 * Declares a QDialog-based form and the global pointer shared for it.
 */
#pragma once
#include "platform/formbase.h"

#include <QDialog>

class TTHelp_SETReg : public TForm<QDialog> {
    Q_OBJECT
public:
    explicit TTHelp_SETReg(QWidget* parent = nullptr);
};

extern TTHelp_SETReg* THelp_SETReg;
