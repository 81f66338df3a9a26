/*
 * Declares a QDialog-based form and the global pointer shared for it.
 */
#pragma once
#include "platform/formbase.h"

#include <QDialog>

class TTHelp_ZEROPOS : public TForm<QDialog> {
    Q_OBJECT
public:
    explicit TTHelp_ZEROPOS(QWidget* parent = nullptr);
};

extern TTHelp_ZEROPOS* THelp_ZEROPOS;
