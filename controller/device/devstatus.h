#pragma once
#include <cstdint>

// The controller's device status block (reply 0x0A, bytes 1-62), kept as received; the
// fields are read at their byte offsets.
struct sDevStatus {
    static constexpr int kSize = 62;
    uint8_t Bytes[kSize] = {};

    void Assign(const uint8_t* block);

    bool RunLamp() const { return Bytes[0] & 0x01; }
    bool ErrorLamp() const { return Bytes[0] & 0x02; }
    bool ComLamp() const { return Bytes[0] & 0x04; }
    bool RunSwitch() const { return Bytes[0] & 0x08; }
    // Processor load in percent; the I/O preview caps it at 100 in place.
    uint8_t Load() const { return Bytes[1]; }
    void SetLoad(uint8_t percent) { Bytes[1] = percent; }
    // Bit 0 COM1 receive, 1 COM1 transmit, 2 COM2 receive, 3 COM2 transmit.
    uint8_t SerialActivity() const { return Bytes[2]; }
    // Drive M(k+1): bit 4k EN, 4k+1 DIR, 4k+2 CLK.
    uint16_t DriveOutputs() const;
    bool DriveEnable(int axis) const { return DriveOutputs() >> (4 * axis) & 1; }
    bool DriveDir(int axis) const { return DriveOutputs() >> (4 * axis + 1) & 1; }
    bool DriveClk(int axis) const { return DriveOutputs() >> (4 * axis + 2) & 1; }
    int32_t EncoderCount(int index) const;     // ENC1..ENC4 as 0..3, pulses
    float EncoderPosition(int index) const;    // XENC1..XENC4 as 0..3, drive units
    bool Input(int n) const;                   // IN1..IN20
    uint8_t OutputBits() const { return Bytes[41]; }
    bool Output(int n) const;                  // OUT1..OUT8 (bit 7 is OUT1)
    uint16_t AnalogInput(int index) const;     // AIN1, AIN2 as 0, 1; millivolts
    uint8_t ProgramState() const { return Bytes[57]; }  // 0 stopped, 1 running, 2 paused, 3 error
    uint8_t ProgramError() const { return Bytes[58]; }
    uint16_t ProgramCounter() const;
    uint8_t DebugValue() const { return Bytes[61]; }
};

// The four drive records of reply 0x0B (bytes 1-36), M1 first, 9 bytes each as received.
struct sAxisStatus {
    static constexpr int kAxes = 4;
    static constexpr int kRecordSize = 9;
    static constexpr int kSize = kAxes * kRecordSize;
    uint8_t Bytes[kSize] = {};

    void Assign(const uint8_t* block);

    uint8_t Status(int axis) const { return Bytes[Offset(axis)]; }
    float Speed(int axis) const;
    float Position(int axis) const;

private:
    static int Offset(int axis) { return (axis & 3) * kRecordSize; }
};
