#pragma once
#include "platform/formbase.h"

#include <QDialog>

class TFAxisConfig : public TForm<QDialog> {
    Q_OBJECT
public:
    explicit TFAxisConfig(QWidget* parent = nullptr);
};

extern TFAxisConfig* FAxisConfig;
