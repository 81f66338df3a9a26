#pragma once
#include "platform/formbase.h"

#include <QDialog>

class TFInfo : public TForm<QDialog> {
    Q_OBJECT
public:
    explicit TFInfo(QWidget* parent = nullptr);
};

extern TFInfo* FInfo;
