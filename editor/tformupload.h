#pragma once
#include "platform/formbase.h"

#include <QDialog>
#include <cstdint>

class TFormUpload : public TForm<QDialog> {
    Q_OBJECT
public:
    explicit TFormUpload(QWidget* parent = nullptr);
    // Every reply passes here after its own handling (the upload's record requests).
    void HandleReply(const uint8_t* payload);
};

extern TFormUpload* FormUpload;
