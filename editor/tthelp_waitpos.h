/*
 * Declares a QDialog-based form and the global pointer shared for it.
 */
#pragma once
#include "platform/formbase.h"

#include <QDialog>

class TTHelp_WAITPOS : public TForm<QDialog> {
    Q_OBJECT
public:
    explicit TTHelp_WAITPOS(QWidget* parent = nullptr);
};

extern TTHelp_WAITPOS* THelp_WAITPOS;
