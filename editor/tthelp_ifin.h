/*
 * Declares a QDialog-based form and the global pointer shared for it.
 */
#pragma once
#include "platform/formbase.h"

#include <QDialog>

class TTHelp_IFIN : public TForm<QDialog> {
    Q_OBJECT
public:
    explicit TTHelp_IFIN(QWidget* parent = nullptr);
};

extern TTHelp_IFIN* THelp_IFIN;
