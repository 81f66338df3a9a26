#pragma once
#include "platform/formbase.h"

#include <QDialog>

class TFVisualisation : public TForm<QDialog> {
    Q_OBJECT
public:
    explicit TFVisualisation(QWidget* parent = nullptr);
};

extern TFVisualisation* FVisualisation;
