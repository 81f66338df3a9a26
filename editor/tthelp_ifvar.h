/*
 * Declares a QDialog-based form and the global pointer shared for it.
 */
#pragma once
#include "platform/formbase.h"

#include <QDialog>

class TTHelp_IFVar : public TForm<QDialog> {
    Q_OBJECT
public:
    explicit TTHelp_IFVar(QWidget* parent = nullptr);
};

extern TTHelp_IFVar* THelp_IFVar;
