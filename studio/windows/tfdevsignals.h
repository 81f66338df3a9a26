#pragma once
#include "platform/formbase.h"
#include "platform/lazypicture.h"

#include <QDialog>

// The connectors window: one picture of the controller's terminals, lamps and sockets.
class TFDevSignals : public TForm<QDialog> {
    Q_OBJECT
public:
    explicit TFDevSignals(QWidget* parent = nullptr);

    TLazyPicture* Image1;
};

extern TFDevSignals* FDevSignals;
