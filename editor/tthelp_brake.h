/*
 * Declares a QDialog-based form and the global pointer shared for it.
 */
#pragma once
#include "platform/formbase.h"

#include <QDialog>

class TTHelp_BRAKE : public TForm<QDialog> {
    Q_OBJECT
public:
    explicit TTHelp_BRAKE(QWidget* parent = nullptr);
};

extern TTHelp_BRAKE* THelp_BRAKE;
