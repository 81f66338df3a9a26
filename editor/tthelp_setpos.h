/*
 * Declares a QDialog-based form and the global pointer shared for it.
 */
#pragma once
#include "platform/formbase.h"

#include <QDialog>

class TTHelp_SETPOS : public TForm<QDialog> {
    Q_OBJECT
public:
    explicit TTHelp_SETPOS(QWidget* parent = nullptr);
};

extern TTHelp_SETPOS* THelp_SETPOS;
