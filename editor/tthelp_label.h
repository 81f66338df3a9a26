/*
 * Declares a QDialog-based form and the global pointer shared for it.
 */
#pragma once
#include "platform/formbase.h"

#include <QDialog>

class TTHelp_Label : public TForm<QDialog> {
    Q_OBJECT
public:
    explicit TTHelp_Label(QWidget* parent = nullptr);
};

extern TTHelp_Label* THelp_Label;
