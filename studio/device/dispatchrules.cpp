/*
 * Decides what a controller reply leads to: its status text key, whether it ends the wait for an
 * answer and switches polling back on, and which settings request follows it. SettingsChain walks
 * the read and write sequences one reply at a time. Repeats has to be asked before ReadStep or
 * WriteStep, because a step moves the recorded position on and the same reply would then count as
 * handled.
 */
#include "studio/device/dispatchrules.h"

#include "studio/device/settings.h"

#include <cstring>

SettingsChain SettingsChainState;

// For some commands a nonzero mask picks a different key than zero does; both speed commands and
// homing then share one. The result is null for a code without a status text, so callers must
// check it.
const char* ReplyStatusKey(uint8_t code, uint8_t mask)
{
    switch (code) {
    case kCmdInputSimulation: return "IDS_187";
    case kCmdOutputSimulation: return "IDS_188";
    case kCmdUserRegWrite: return "IDS_189";
    case kCmdEnableOn: return "IDS_172";
    case kCmdEnableOff: return "IDS_173";
    case kCmdStop: return "IDS_174";
    case kCmdPositionReset: return "IDS_175";
    case kCmdRamp: return mask ? "IDS_177" : "IDS_176";
    case kCmdMoveRelative: return "IDS_180";
    case kCmdMoveAbsolute: return "IDS_181";
    case kCmdSpeedAbsolute: return mask ? "IDS_183" : "IDS_182";
    case kCmdSpeedRelative: return mask ? "IDS_183" : "IDS_184";
    case kCmdHoming: return mask ? "IDS_183" : "IDS_186";
    default: return nullptr;
    }
}

bool IsPollReply(uint8_t code)
{
    return code == kCmdStatusPoll || code == kCmdAxisPoll || code == kCmdUserRegPoll || code == kCmdWatchPoll;
}

AckDecision DecideAck(const AckInput& in)
{
    AckDecision d;
    if (in.repeated)
        return d;
    if (in.waiting) {
        // The upload paces its records with resends of its own: each record's reply ends
        // the wait of the record that it answered and the next one's too, and polling goes
        // on between the records.
        const bool ownResends = in.code == kCmdProgramUpload || in.code == kCmdPositionUpload;
        // newWait means that handling this reply already armed another wait. The reply for drive 0
        // makes the chain ask for drive 1 under the same code, so the codes match although the
        // wait belongs to the new request and must stay.
        d.endWait = in.code == in.waitCode && (!in.newWait || ownResends) && !IsPollReply(in.code);
        d.pollingOn = d.endWait && !in.polling;
        return d;
    }
    // A request that the reply's action sent with a wait keeps polling off until answered.
    d.pollingOn = IsAckClassReply(in.code) && !in.polling && !in.newWait;
    return d;
}

SettingsChain::Kind SettingsChain::KindOf(uint8_t code)
{
    switch (code) {
    case kCmdReadAxisSettings:
    case kCmdReadInputSettings:
    case kCmdReadAnalogSettings:
    case kCmdReadCommSettings:
    case kCmdReadProgStartSettings:
        return Read;
    case kCmdWriteAxisSettings:
    case kCmdWriteInputSettings:
    case kCmdWriteAnalogSettings:
    case kCmdWriteCommSettings:
        return Write;
    default:
        return None;
    }
}

// Position of a reply in its chain, 0 to 7 for reading and 0 to 6 for writing, or -1 outside it. A
// read reply carries its own drive, a write reply the number of the next one: a written block
// answered with 1 was drive 0, hence the subtraction.
int SettingsChain::Ordinal(const uint8_t* p)
{
    switch (p[0]) {
    case kCmdReadAxisSettings: return p[1] <= 3 ? p[1] : -1;
    case kCmdReadInputSettings: return 4;
    case kCmdReadAnalogSettings: return 5;
    case kCmdReadCommSettings: return 6;
    case kCmdReadProgStartSettings: return 7;
    case kCmdWriteAxisSettings: return p[1] >= 1 && p[1] <= 4 ? p[1] - 1 : -1;
    case kCmdWriteInputSettings: return 4;
    case kCmdWriteAnalogSettings: return 5;
    case kCmdWriteCommSettings: return 6;
    default: return -1;
    }
}

void SettingsChain::Start(Kind kind)
{
    kind_ = kind;
    running_ = kind != None;
    // With -1 no position counts as handled yet, so the first reply, position 0, passes Repeats.
    last_ = -1;
    restoreHandled_ = false;
    haveEnd_ = false;
}

SettingsChain::Kind SettingsChain::Stop()
{
    // Taken before the flag is cleared, so the caller learns which chain it interrupted.
    const Kind was = Running();
    running_ = false;
    restoreHandled_ = false;
    return was;
}

bool SettingsChain::Repeats(const uint8_t* p) const
{
    if (p[0] == kCmdFactoryRestore)
        return restoreHandled_ && Running() == Read;
    // A chain's last reply comes again, the same bytes, once the chain has ended.
    if (p[0] == kCmdReadProgStartSettings || p[0] == kCmdWriteCommSettings)
        return haveEnd_ && !running_ && KindOf(p[0]) == kind_ && std::memcmp(p, end_, sizeof end_) == 0;
    const Kind kind = KindOf(p[0]);
    const int ordinal = Ordinal(p);
    // Replies at or before the last handled position are repeats: with last_ at 2, drive 1 coming
    // again is dropped while drive 3 goes on.
    return kind != None && running_ && kind == kind_ && ordinal >= 0 && ordinal <= last_;
}

void SettingsChain::Handled(Kind kind, int ordinal, bool finished)
{
    // A restore mark belongs to the read-back that follows it and lapses when the other chain
    // takes over.
    if (kind_ != kind)
        restoreHandled_ = false;
    kind_ = kind;
    running_ = !finished;
    last_ = ordinal;
}

void SettingsChain::NoteEnd(const uint8_t* p)
{
    std::memcpy(end_, p, sizeof end_);
    haveEnd_ = true;
}

SettingsChain::Step SettingsChain::ReadStep(const uint8_t* p)
{
    Step s;
    const int ordinal = Ordinal(p);
    switch (p[0]) {
    case kCmdReadAxisSettings: {
        sAxisSettings block;
        const uint8_t drive = ReplyAxisSettings(p, block);
        if (drive > 3) {
            // Neither hasNext nor finished is set, so the caller sends nothing and does not take
            // the chain as complete.
            running_ = false; // outside the chain: it ends here
            return s;
        }
        AxisSettings[drive] = block;
        s.next = drive < 3 ? ReqReadAxisSettings(uint8_t(drive + 1)) : ReqReadInputSettings();
        break;
    }
    case kCmdReadInputSettings:
        ReplyInputSettings(p, InputSettings);
        s.next = ReqReadAnalogSettings();
        break;
    case kCmdReadAnalogSettings:
        ReplyAnalogSettings(p, AnalogSettings);
        s.next = ReqReadCommSettings();
        break;
    case kCmdReadCommSettings:
        ReplyCommSettings(p, CommSettings);
        s.next = ReqReadProgStartSettings();
        break;
    case kCmdReadProgStartSettings:
        s.finished = true;
        Handled(Read, ordinal, true);
        NoteEnd(p);
        // The read-back is complete, so another factory restore counts as new.
        restoreHandled_ = false;
        return s;
    default:
        return s;
    }
    s.hasNext = true;
    Handled(Read, ordinal, false);
    return s;
}

SettingsChain::Step SettingsChain::WriteStep(const uint8_t* p)
{
    Step s;
    const int ordinal = Ordinal(p);
    switch (p[0]) {
    case kCmdWriteAxisSettings: {
        const uint8_t n = ReplyAxisSettingsWritten(p);
        // n is the next drive to write: 1 to 3 index its block, and 4 means all four drives are
        // done and the inputs follow.
        if (n >= 1 && n <= 3) {
            s.next = ReqWriteAxisSettings(n, AxisSettings[n]);
        } else if (n == 4) {
            s.next = ReqWriteInputSettings(InputSettings);
        } else {
            running_ = false;
            return s;
        }
        break;
    }
    case kCmdWriteInputSettings:
        s.next = ReqWriteAnalogSettings(AnalogSettings);
        break;
    case kCmdWriteAnalogSettings:
        s.next = ReqWriteCommSettings(CommSettings);
        break;
    case kCmdWriteCommSettings:
        s.finished = true;
        Handled(Write, ordinal, true);
        NoteEnd(p);
        return s;
    // Finished without touching the chain state, so a running chain keeps its place.
    case kCmdWriteProgStartSettings:
        s.finished = true;
        return s;
    default:
        return s;
    }
    s.hasNext = true;
    Handled(Write, ordinal, false);
    return s;
}
