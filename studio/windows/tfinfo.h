#pragma once
#include "platform/formbase.h"

#include <QDialog>
#include <QStringList>

class QLabel;
class QPushButton;
class QTextEdit;
class TLazyPicture;

// The About box: program version, what the program is for, where new versions are found.
class TFInfo : public TForm<QDialog> {
    Q_OBJECT
public:
    explicit TFInfo(QWidget* parent = nullptr);

    // The maker's web address: fixed here, never taken from a text or a file.
    static const char* const kWebAddress;
    static const char* const kWebCaption;

    void FormShow() override;
    void BitBtn1Click();
    void Label_WWWMouseEnter();
    void Label_WWWMouseLeave();
    void Label_WWWMouseUp();

    // The five lines of the box in the active language.
    QStringList AboutLines() const;
    // The window the box opens centred on.
    void SetCentreOn(const QWidget* window) { centreOn_ = window; }

    QTextEdit* Info;
    TLazyPicture* Image2;
    QLabel* Label_Site;
    QLabel* Label_WWW;
    QPushButton* BitBtn1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const QWidget* centreOn_ = nullptr;
};

extern TFInfo* FInfo;
