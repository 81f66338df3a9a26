/*
 * Declares a QDialog-based form and the global pointer shared for it.
 */
#pragma once
#include "platform/formbase.h"

#include <QDialog>

class TTHelp_HOME : public TForm<QDialog> {
    Q_OBJECT
public:
    explicit TTHelp_HOME(QWidget* parent = nullptr);
};

extern TTHelp_HOME* THelp_HOME;
