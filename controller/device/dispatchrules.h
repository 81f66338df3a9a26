#pragma once
#include "controller/device/commands.h"

#include <cstdint>
#include <vector>

struct DeviceRecords;

// The reply dispatcher's rules, GUI-free, so that they are tested and fuzzed without
// windows: the status text of a reply that only reports, whether a reply ends a command's
// acknowledgement wait and brings polling back, and the steps of the settings chains.

// The status-line text key of a reply that reports a command's result; nullptr for a reply
// that writes none of its own. `mask` is byte 1: the drives over or limited to their
// maximum speed (0x98, 0x9B..0x9D).
const char* ReplyStatusKey(uint8_t code, uint8_t mask);

// The polls' replies: never the answer to a command.
bool IsPollReply(uint8_t code);

struct AckInput {
    uint8_t code = 0;      // of the reply
    bool waiting = false;  // a command was waiting for its acknowledgement when the reply came
    uint8_t waitCode = 0;  // that command's code
    bool newWait = false;  // the reply's own action sent a request that waits (the chain's next)
    bool repeated = false; // a step of a settings chain that was handled before
    bool polling = false;  // polling is on
};
struct AckDecision {
    bool endWait = false;
    bool pollingOn = false;
};
// A command's wait ends only on the reply with the command's code, and not when that
// reply's action has already sent the next request of its chain (which waits in its turn)
// or when the reply repeats a step handled before. Poll replies never end it. With no wait,
// a reply of the acknowledgement class brings polling back, unless its action has just
// sent a request that waits.
AckDecision DecideAck(const AckInput& in);

// A request that would set the drives moving again after the emergency stop (moves, speeds,
// homing, the program start and its steps): the stop drops it where it still waits to leave
// or to be resent.
bool StopSupersedes(uint8_t code);

// A request waiting for its reply, as the link lists them (oldest first).
struct WaitingRequest {
    uint8_t code = 0;
    uint8_t argument = 0; // byte 1 of the request
};
// The index of the waiting request that a reply answers, or -1: the oldest with the reply's
// code whose drive is the reply's where the reply names one (0x32: byte 1 is the drive read;
// 0xB2: byte 1 is the drive written plus 1); failing that, unless the reply repeats a chain
// step handled before, the oldest with the reply's code. Poll replies answer none.
int AnsweredWait(const uint8_t* reply, const std::vector<WaitingRequest>& waits, bool repeated);

// Where the settings chains stand. Each reply of a chain starts the next request; what is
// kept is which chain runs, how far it has come and the wait of its request in flight, so
// that a reply that comes twice (two chains started at once, a reply answered twice) does not
// run its next step again, a chain that stops before its end can be reported, and a chain
// that ended, was stopped or reported runs nothing more when late replies come: only the user
// starts it again.
class SettingsChain {
public:
    enum Kind : uint8_t { None, Read, Write };

    // A chain starts from its first request; None forgets every chain (as at start-up).
    void Start(Kind kind);
    Kind Running() const { return running_ ? kind_ : None; }
    // The reply's step must not run: it is not the next step of the running chain (a step
    // handled before, one of a chain that ended, was stopped or replaced, one out of order),
    // or it is a factory restore already handled while its read-back runs. Before any chain
    // was started each reply runs its step.
    bool Repeats(const uint8_t* p) const;
    // The chain stops without its end; gives what was running.
    Kind Stop();
    // The wait of the chain's request in flight (the link's generation of it).
    void NoteWait(unsigned generation)
    {
        wait_ = generation;
        haveWait_ = true;
    }
    // The running chain's request in flight is the one of this wait.
    bool OwnsWait(unsigned generation) const { return running_ && haveWait_ && wait_ == generation; }
    // Counts the starts and stops: each chain has its own.
    unsigned Generation() const { return generation_; }

    // Steps (p: a reply in its zero-filled 63-byte buffer). Each stores what the reply
    // carries and says what to send next.
    struct Step {
        bool hasNext = false;
        Request next;
        bool finished = false; // the chain's last reply
    };
    // 0x32..0x36: the blocks go into the settings blocks; 0x32 with a drive outside 0..3
    // ends the chain.
    Step ReadStep(const uint8_t* p, DeviceRecords& records);
    // 0xB2..0xB5 (0xB6, the program-start settings, stands alone): 0xB2 with a number
    // outside 1..4 ends the chain.
    Step WriteStep(const uint8_t* p, const DeviceRecords& records);
    // 0xE4 handled: the read-back has been started (Start(Read) first).
    void NoteRestore() { restoreHandled_ = true; }

    // The step's place in its chain: 0..7 for the read, 0..6 for the write, -1 for none.
    static int Ordinal(const uint8_t* p);
    static Kind KindOf(uint8_t code);

private:
    void Handled(Kind kind, int ordinal, bool finished);
    Kind kind_ = None; // the chain of the last step handled, running or not
    bool running_ = false;
    int last_ = -1;
    bool restoreHandled_ = false;
    unsigned generation_ = 0;
    unsigned wait_ = 0;
    bool haveWait_ = false;
};
