#pragma once
#include <cstdint>

class TLinkCore;

// The acknowledgement rule as the dispatcher applies it to one reply, in two halves around
// the reply's own action (which may send the next request of a chain and so start a wait of
// its own). Made before the action: the wait as it stood, and the request the reply answers,
// the oldest of its kind (the emergency stop's and a displaced one end at once). Finish(),
// after the action: whether the current wait ends and polling comes back.
class ReplyAcknowledgement {
public:
    // `repeated`: a step of a settings chain handled before, or of a chain that is over.
    ReplyAcknowledgement(TLinkCore& link, const uint8_t* reply, bool repeated);
    // True when the current wait ended.
    bool Finish();

private:
    TLinkCore& link_;
    uint8_t code_;
    bool repeated_;
    bool waiting_;
    uint8_t waitCode_;
    unsigned waitSerial_;
    bool answeredCurrent_ = false;
    bool answeredOther_ = false;
};
