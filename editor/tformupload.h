#pragma once
#include "platform/formbase.h"

#include <QDialog>

class TFormUpload : public TForm<QDialog> {
    Q_OBJECT
public:
    explicit TFormUpload(QWidget* parent = nullptr);
};

extern TFormUpload* FormUpload;
