#pragma once
#include "platform/formbase.h"

#include <QDialog>

class TFPreview : public TForm<QDialog> {
    Q_OBJECT
public:
    explicit TFPreview(QWidget* parent = nullptr);
};

extern TFPreview* FPreview;
