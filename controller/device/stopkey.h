#pragma once
#include <cstdint>

// Tells a new press of the STOP key from the same press seen again. One press reaches the
// program several times (as a shortcut override, as a key press to the window and to each
// parent), and a key held down repeats: X sends each repeat as a release and a press that
// share one time stamp, and Qt marks them as repeats only when the press is already queued
// when it handles the release. A press that is not told apart gives a STOP: two STOPs for
// one press do no harm, a press taken for a repeat would miss one.
class StopKeyPresses {
public:
    // A press of the key with the window system's time stamp (ms; 0 when it carries none):
    // true when it is a new press.
    bool Press(uint64_t stamp, bool autoRepeat);
    void Release(uint64_t stamp);

private:
    bool held_ = false;       // pressed and not released since
    uint64_t pressedAt_ = 0;  // the last new press
    uint64_t releasedAt_ = 0; // the last release
    bool released_ = false;   // a release was seen
};
