#pragma once
#include "platform/formbase.h"
#include "controller/device/devstatus.h"
#include "controller/device/iopreview.h"
#include "studio/windows/windowlinks.h"

#include <QDialog>
#include <QHash>
#include <QTimer>

class QLabel;
class QProgressBar;
class QPushButton;
class TShape;

// The I/O preview: the controller's front panel drawn from the status records every 50 ms,
// and the simulation of inputs and outputs.
class StudioCore;

class TFPreview : public TForm<QDialog> {
    Q_OBJECT
public:
    // The studio core this window is a view of.
    void AttachCore(StudioCore* core) { core_ = core; }
    explicit TFPreview(QWidget* parent = nullptr);

    void TimDisplayTimer();
    void Btn_X_Click(QObject* Sender);
    // Where the read-outs take their decimals from (two until it is handed over).
    void SetDecimalPointSetting(const IDecimalPointSetting* setting) { decimals_ = setting; }

    // The lamps and read-outs by control name (IN1, OUT8, M2_DIR, LED_PWR, Label_VEL3, ...).
    TShape* Lamp(const QString& name) const { return lamps_.value(name); }
    QLabel* ReadOutLabel(const QString& name) const { return readOuts_.value(name); }

    SimulationMasks Masks; // InputSimulationMask and OutputSimulationMask
    QTimer TimDisplay;
    QProgressBar* Progress_SystemLoad;
    // Btn_IN<k> above IN(k+1); Btn_OUT<k> above the output whose status bit is k.
    QPushButton* Btn_IN[20];
    QPushButton* Btn_OUT[8];

private:
    StudioCore* core_ = nullptr;
    const IDecimalPointSetting* decimals_ = nullptr;
    TShape* AddLamp(QWidget* parent, const QString& name, int kind, QSize size = {16, 16});
    QLabel* AddReadOut(QWidget* parent, const QString& name, const QString& text);
    QPushButton* AddSimButton(QWidget* parent, const QString& name, const QString& signal);
    QWidget* BuildStatusPanel();
    QWidget* BuildInputs1to8();
    QWidget* BuildOutputs();
    QWidget* BuildInputs9to20();
    QWidget* BuildDriveLines();
    QWidget* BuildAnalog();

    QHash<QString, TShape*> lamps_;
    QHash<QString, QLabel*> readOuts_;

    // What the lamps and read-outs were last drawn from: a tick that finds it all the same
    // has nothing to draw.
    struct Drawn {
        bool valid = false;
        sDevStatus status;
        sAxisStatus axes;
        bool online = false;
        int decimals = 0;
        QChar sep;
        bool operator==(const Drawn& o) const;
    } drawn_;
};

extern TFPreview* FPreview;
