#pragma once
#include "platform/formbase.h"

#include <QDialog>

class TFSettings : public TForm<QDialog> {
    Q_OBJECT
public:
    explicit TFSettings(QWidget* parent = nullptr);
};

extern TFSettings* FSettings;
