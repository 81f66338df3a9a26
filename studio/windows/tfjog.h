#pragma once
#include "platform/formbase.h"
#include "controller/device/jogkeys.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>
#include <cstdint>

class QGroupBox;
class QLabel;
class QScrollBar;

// A direction button of the jog window: its caption's key name goes on a second line.
class TJogButton : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
};

// The jog window: moves the drives while a key or a button is held. It sends nothing
// itself; the polls carry JogSpeed.
class TFJog : public TForm<QDialog> {
    Q_OBJECT
public:
    explicit TFJog(QWidget* parent = nullptr);

    void FormShow() override;
    void FormClose() override;

    // Key preview: every key of the window, whatever control has the focus.
    // The scan code (0: none) tells keys apart where the key code changes with Shift or Num Lock.
    void FormKeyDown(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat = false, uint32_t scanCode = 0);
    // A release counts once no press of the same key has followed within the auto-repeat gap.
    void FormKeyUp(int key, Qt::KeyboardModifiers modifiers, uint32_t scanCode = 0);
    void Btn_MouseDown(QObject* Sender);
    void Btn_MouseUp();
    void ScrollBar_M1Change();
    void ScrollBar_M2Change();
    void ScrollBar_M3Change();
    void ScrollBar_M4Change();
    // Every drive stops (focus lost, hidden, closed, a box over the window, a button
    // released); keys still held stay stopped until one is pressed anew.
    void StopAll();

    const JogKeyboard& Keyboard() const { return keys_; }

    // Jog speeds of M1..M4 in per mille of the target speed, signed; the polls carry them.
    int16_t JogSpeed[4] = {0, 0, 0, 0};

    TJogButton* Btn_NUM9;
    TJogButton* Btn_NUM8;
    TJogButton* Btn_NUM7;
    TJogButton* Btn_NUM6;
    TJogButton* Btn_NUM4;
    TJogButton* Btn_NUM3;
    TJogButton* Btn_NUM2;
    TJogButton* Btn_NUM1;
    TJogButton* Btn_KEY_W;
    TJogButton* Btn_KEY_S;
    TJogButton* Btn_KEY_D;
    TJogButton* Btn_KEY_A;
    TJogButton* Btn_SlowSpeed;
    QGroupBox* GroupBox1;
    QScrollBar* ScrollBar_M1;
    QScrollBar* ScrollBar_M2;
    QScrollBar* ScrollBar_M3;
    QScrollBar* ScrollBar_M4;
    QLabel* Label_M1Speed;
    QLabel* Label_M2Speed;
    QLabel* Label_M3Speed;
    QLabel* Label_M4Speed;

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void changeEvent(QEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void ScrollBarChange(QScrollBar* bar, QLabel* label);
    void Positions(int positions[4]) const;
    void Apply(const JogCommand& command);
    // Runs the key timer to the next pending release, if any.
    void ArmKeyTimer();
    void KeyTimerTimer();
    int divisor_ = 1;
    JogKeyboard keys_;
    QElapsedTimer clock_;
    QTimer keyTimer_;
};

extern TFJog* FJog;
