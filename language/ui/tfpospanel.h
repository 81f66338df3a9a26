/*
 * Declares a dialog on the TForm base and its global pointer.
 */
#pragma once
#include "platform/formbase.h"

#include <QDialog>

class TFPosPanel : public TForm<QDialog> {
    Q_OBJECT
public:
    explicit TFPosPanel(QWidget* parent = nullptr);
};

extern TFPosPanel* FPosPanel;
