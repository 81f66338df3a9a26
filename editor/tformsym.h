/*
 * Declares a QDialog-based form and the global pointer shared for it.
 */
#pragma once
#include "platform/formbase.h"

#include <QDialog>

class TFormSym : public TForm<QDialog> {
    Q_OBJECT
public:
    explicit TFormSym(QWidget* parent = nullptr);
};

extern TFormSym* FormSym;
