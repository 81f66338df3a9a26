/*
 * Declares a QDialog-based form and the global pointer shared for it.
 */
#pragma once
#include "platform/formbase.h"

#include <QDialog>

class TTHelp_STOP : public TForm<QDialog> {
    Q_OBJECT
public:
    explicit TTHelp_STOP(QWidget* parent = nullptr);
};

extern TTHelp_STOP* THelp_STOP;
