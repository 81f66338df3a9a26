/*
 * Declares a QDialog-based form and the global pointer shared for it.
 */
#pragma once
#include "platform/formbase.h"

#include <QDialog>

class TTHelp_SETVEL : public TForm<QDialog> {
    Q_OBJECT
public:
    explicit TTHelp_SETVEL(QWidget* parent = nullptr);
};

extern TTHelp_SETVEL* THelp_SETVEL;
