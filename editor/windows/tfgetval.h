#pragma once
#include "platform/formbase.h"

#include <QDialog>

class QComboBox;
class QPushButton;

// The index picker: an index 1 to 16 for an indexed device register. Its caller places
// it, shows it modally and reads the selected index, however it was closed.
class TFGetVal : public TForm<QDialog> {
    Q_OBJECT
public:
    explicit TFGetVal(QWidget* parent = nullptr);
    QComboBox* Cb_RegIndex = nullptr;
    QPushButton* BitBtn1 = nullptr;

    // "1" to "16".
    QString SelectedIndex() const;
    void BitBtn1Click();
};

extern TFGetVal* FGetVal;
