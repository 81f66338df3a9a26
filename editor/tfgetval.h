/*
 * Declares a QDialog-based form and the global pointer shared for it.
 */
#pragma once
#include "platform/formbase.h"

#include <QDialog>

class TFGetVal : public TForm<QDialog> {
    Q_OBJECT
public:
    explicit TFGetVal(QWidget* parent = nullptr);
};

extern TFGetVal* FGetVal;
