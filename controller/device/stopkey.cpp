#include "controller/device/stopkey.h"

bool StopKeyPresses::Press(uint64_t stamp, bool autoRepeat)
{
    bool again = autoRepeat;
    if (stamp == 0) {
        // Without a time stamp only "not released since" tells the same press apart.
        again = again || held_;
    } else {
        // The stamp of the press itself (seen again, also after its release was handled
        // first) or of the release it repeats with.
        again = again || stamp == pressedAt_ || (released_ && stamp == releasedAt_);
    }
    held_ = true;
    if (!again)
        pressedAt_ = stamp;
    return !again;
}

void StopKeyPresses::Release(uint64_t stamp)
{
    held_ = false;
    releasedAt_ = stamp;
    released_ = stamp != 0;
}
