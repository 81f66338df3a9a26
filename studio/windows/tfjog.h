#pragma once
#include "platform/formbase.h"

#include <QDialog>

class TFJog : public TForm<QDialog> {
    Q_OBJECT
public:
    explicit TFJog(QWidget* parent = nullptr);
};

extern TFJog* FJog;
