#pragma once
#include "platform/formbase.h"

#include <QDialog>
#include <cstdint>

class TFJog : public TForm<QDialog> {
    Q_OBJECT
public:
    explicit TFJog(QWidget* parent = nullptr);

    // Jog speeds of M1..M4 in per mille of the target speed, signed; the polls carry them.
    int16_t JogSpeed[4] = {0, 0, 0, 0};
};

extern TFJog* FJog;
