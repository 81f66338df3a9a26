/*
 * Declares a QDialog-based form and the global pointer shared for it.
 */
#pragma once
#include "platform/formbase.h"

#include <QDialog>

class TTHelp_EN : public TForm<QDialog> {
    Q_OBJECT
public:
    explicit TTHelp_EN(QWidget* parent = nullptr);
};

extern TTHelp_EN* THelp_EN;
