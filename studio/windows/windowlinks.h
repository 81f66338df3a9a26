#pragma once
// The narrow views the studio's windows have of each other. start-up hands them over once,
// after every window exists, so no window reads another one's fields.

// The decimals of displayed values: an application setting that the main window reads from
// config.ini at start-up and the settings window changes.
class IDecimalPointSetting {
public:
    virtual int DecimalPoint() const = 0;
    virtual void SetDecimalPoint(int decimals) = 0;

protected:
    ~IDecimalPointSetting() = default;
};

// The drive (0..3) last chosen on the configuration page: the one the drive configurator fills in.
class IAxisChoice {
public:
    virtual int CurrentAxis() const = 0;

protected:
    ~IAxisChoice() = default;
};
