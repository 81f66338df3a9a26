#pragma once
#include <cstdint>

// The controller's settings blocks, read from and written to their wire layout byte by
// byte (little-endian, packed).

struct sAxisSettings {
    static constexpr int kSize = 30;
    uint8_t Unit = 0;
    float Gear = 0, Acc = 0, Dec = 0, Vel = 0;
    uint16_t MotResol = 0, EncResol = 0, EncOffset = 0;
    uint8_t HomeMode = 0, LimitMode = 0, InKL = 0, InKR = 0, PosCtrlMode = 0, ErrCtrlMode = 0, Kp = 0;

    void Read(const uint8_t* p);
    void Write(uint8_t* p) const;
};

struct sInputSettings {
    static constexpr int kSize = 3;
    uint8_t Filter = 0, Level = 0, Int = 0;

    void Read(const uint8_t* p);
    void Write(uint8_t* p) const;
};

struct sAnalogSettings {
    static constexpr int kSize = 8;
    float LoVal = 0, HiVal = 0;

    void Read(const uint8_t* p);
    void Write(uint8_t* p) const;
};

struct sCommSettings {
    static constexpr int kSize = 5;
    int32_t Baud = 0;
    uint8_t ID = 0;

    void Read(const uint8_t* p);
    void Write(uint8_t* p) const;
};

// Start mode and the two banks; held by the program page's controls, 3 bytes on the wire.
struct sProgStartSettings {
    uint8_t Mode = 0;      // 0 no automatic start, 1 at power-on, 2 by input IN8
    uint8_t ProgBank = 0;  // 0-based
    uint8_t PosBank = 0;   // 0-based
};

// The items of the start-mode group and of the two bank lists.
constexpr int kProgStartModes = 3;
constexpr int kProgramBanks = 6;
constexpr int kPositionBanks = 8;
// An item index from outside (a file, the controller) that is not in its list selects the
// first item, so no request ever carries 0xFF or a negative index.
inline uint8_t ProgStartItem(int index, int count) { return index >= 0 && index < count ? uint8_t(index) : 0; }

constexpr int kAxisCount = 4;
constexpr int kInputCount = 20;
constexpr int kAnalogCount = 2;
constexpr int kCommCount = 2;
