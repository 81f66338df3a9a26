/*
 * Declares a QDialog-based form and the global pointer shared for it.
 */
#pragma once
#include "platform/formbase.h"

#include <QDialog>

class TTHelp_CIRC : public TForm<QDialog> {
    Q_OBJECT
public:
    explicit TTHelp_CIRC(QWidget* parent = nullptr);
};

extern TTHelp_CIRC* THelp_CIRC;
