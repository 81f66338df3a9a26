/*
 * Declares a QDialog-based form and the global pointer shared for it.
 */
#pragma once
#include "platform/formbase.h"

#include <QDialog>

class TTHelp_MOVEPTP : public TForm<QDialog> {
    Q_OBJECT
public:
    explicit TTHelp_MOVEPTP(QWidget* parent = nullptr);
};

extern TTHelp_MOVEPTP* THelp_MOVEPTP;
