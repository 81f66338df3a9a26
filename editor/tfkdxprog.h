/*
 * Declares a QDialog-based form and the global pointer shared for it.
 */
#pragma once
#include "platform/formbase.h"

#include <QDialog>

class TFKdxProg : public TForm<QDialog> {
    Q_OBJECT
public:
    explicit TFKdxProg(QWidget* parent = nullptr);
};

extern TFKdxProg* FKdxProg;
