/*
 * Declares a QDialog-based form and the global pointer shared for it.
 */
#pragma once
#include "platform/formbase.h"

#include <QDialog>

class TTHelp_MOVELIN : public TForm<QDialog> {
    Q_OBJECT
public:
    explicit TTHelp_MOVELIN(QWidget* parent = nullptr);
};

extern TTHelp_MOVELIN* THelp_MOVELIN;
