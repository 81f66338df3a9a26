#pragma once
#include "platform/formbase.h"

#include <QDialog>

class TFDevSignals : public TForm<QDialog> {
    Q_OBJECT
public:
    explicit TFDevSignals(QWidget* parent = nullptr);
};

extern TFDevSignals* FDevSignals;
