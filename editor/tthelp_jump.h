/*
 * Declares a QDialog-based form and the global pointer shared for it.
 */
#pragma once
#include "platform/formbase.h"

#include <QDialog>

class TTHelp_Jump : public TForm<QDialog> {
    Q_OBJECT
public:
    explicit TTHelp_Jump(QWidget* parent = nullptr);
};

extern TTHelp_Jump* THelp_Jump;
