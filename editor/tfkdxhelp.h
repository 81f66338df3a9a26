/*
 * Declares a QDialog-based form and the global pointer shared for it.
 */
#pragma once
#include "platform/formbase.h"

#include <QDialog>

class TFKdxHelp : public TForm<QDialog> {
    Q_OBJECT
public:
    explicit TFKdxHelp(QWidget* parent = nullptr);
};

extern TFKdxHelp* FKdxHelp;
