/*
 * Applies the rules by which a device reply is judged: which waiting request it answers, whether
 * that wait ends and polling resumes, and what a settings chain sends next. The free functions
 * keep no state; SettingsChain carries the chain's kind, place and wait from one reply to the
 * next. Repeats must be asked before ReadStep or WriteStep, because these move last_ on and the
 * reply just handled would then look like a repeat. Its answer is also what AnsweredWait and
 * DecideAck take as their repeated flag.
 */
#include "controller/device/dispatchrules.h"

#include "controller/device/devicerecords.h"
#include "controller/device/settings.h"

#include <cstring>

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

// AnsweredWait and DecideAck both ask this, so a poll reply is neither matched to a wait nor able
// to end one.
bool IsPollReply(uint8_t code)
{
    return code == kCmdStatusPoll || code == kCmdAxisPoll || code == kCmdUserRegPoll || code == kCmdWatchPoll;
}

AckDecision DecideAck(const AckInput& in)
{
    AckDecision d;
    // A repeat leaves both flags false: it must not end the wait of the step now in flight, nor
    // turn polling on in the middle of a chain.
    if (in.repeated)
        return d;
    if (in.waiting) {
        // The upload paces its records with resends of its own: each record's reply ends
        // the wait of the record that it answered and the next one's too, and polling goes
        // on between the records.
        const bool ownResends = in.code == kCmdProgramUpload || in.code == kCmdPositionUpload;
        d.endWait = in.code == in.waitCode && (!in.newWait || ownResends) && !IsPollReply(in.code);
        d.pollingOn = d.endWait && !in.polling;
        return d;
    }
    // A request that the reply's action sent with a wait keeps polling off until answered.
    d.pollingOn = IsAckClassReply(in.code) && !in.polling && !in.newWait;
    return d;
}

bool StopSupersedes(uint8_t code)
{
    switch (code) {
    case kCmdMoveRelative:
    case kCmdMoveAbsolute:
    case kCmdSpeedAbsolute:
    case kCmdSpeedRelative:
    case kCmdHoming:
    case kCmdProgramStart:
    case kCmdStepNext:
    case kCmdStepBack: return true;
    default: return false;
    }
}

int AnsweredWait(const uint8_t* reply, const std::vector<WaitingRequest>& waits, bool repeated)
{
    const uint8_t code = reply[0];
    if (IsPollReply(code))
        return -1;
    auto sameDrive = [&](const WaitingRequest& w) {
        if (code == kCmdReadAxisSettings)
            return reply[1] == w.argument;
        // The write reply names the drive plus 1: the request for drive 2 is answered by byte 1 =
        // 3. The cast keeps the sum in byte range, so 255 wraps to 0 instead of comparing as 256.
        if (code == kCmdWriteAxisSettings)
            return reply[1] == uint8_t(w.argument + 1);
        return true;
    };
    for (size_t i = 0; i < waits.size(); ++i) {
        if (waits[i].code == code && sameDrive(waits[i]))
            return int(i);
    }
    // A late second reply for drive 0 must not end the wait for drive 1. The first pass rejects it
    // by drive, but the pass below would match it by code alone.
    if (repeated)
        return -1;
    // This pass matters for the axis blocks, where a first-time reply with an unexpected drive
    // byte still answers its request. For other codes sameDrive is always true, so the first pass
    // has already found any match.
    for (size_t i = 0; i < waits.size(); ++i) {
        if (waits[i].code == code)
            return int(i);
    }
    return -1;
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

// Axis replies take places 0..3 and the shared blocks follow from 4. A read reply carries the
// drive itself, a write reply the drive plus 1, so byte 1 = 2 is place 2 when reading and place 1
// when writing.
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
    // With -1 here, Repeats lets place 0 through as the first step and refuses later ones.
    last_ = -1;
    restoreHandled_ = false;
    haveWait_ = false;
    ++generation_;
}

// Leaves kind_ set on purpose: Repeats refuses late replies of a stopped chain because kind_ is
// known and running_ is false. With kind_ back at None they would run their steps again.
SettingsChain::Kind SettingsChain::Stop()
{
    const Kind was = Running();
    running_ = false;
    restoreHandled_ = false;
    haveWait_ = false;
    ++generation_;
    return was;
}

bool SettingsChain::Repeats(const uint8_t* p) const
{
    // The restore reply belongs to no chain by KindOf, so it has to be judged before the kind
    // test, which would let it through.
    if (p[0] == kCmdFactoryRestore)
        return restoreHandled_ && Running() == Read;
    const Kind kind = KindOf(p[0]);
    if (kind == None || kind_ == None)
        return false;
    // A chain that ended, was stopped or reported, or that another one replaced, runs
    // nothing more; the running one takes its steps in order, each once.
    if (!running_ || kind != kind_)
        return true;
    const int ordinal = Ordinal(p);
    // With last_ at 1, place 2 is accepted while 1 and 3 are refused. A place of -1 is no repeat,
    // so that the step methods see the bad drive number and end the chain.
    return ordinal >= 0 && ordinal != last_ + 1;
}

// Takes the chain's kind from the reply, so a reply handled before any Start sets a chain running
// from its own place: after place 3, place 4 is expected. A finished chain keeps its kind, which
// makes Repeats refuse its later replies.
void SettingsChain::Handled(Kind kind, int ordinal, bool finished)
{
    if (kind_ != kind)
        restoreHandled_ = false;
    kind_ = kind;
    running_ = !finished;
    last_ = ordinal;
}

SettingsChain::Step SettingsChain::ReadStep(const uint8_t* p, DeviceRecords& records)
{
    Step s;
    const int ordinal = Ordinal(p);
    switch (p[0]) {
    case kCmdReadAxisSettings: {
        // Read into a local block first, because the drive number must be checked before it
        // indexes AxisSettings.
        sAxisSettings block;
        const uint8_t drive = ReplyAxisSettings(p, block);
        if (drive > 3) {
            running_ = false; // outside the chain: it ends here
            return s;
        }
        records.AxisSettings[drive] = block;
        s.next = drive < 3 ? ReqReadAxisSettings(uint8_t(drive + 1)) : ReqReadInputSettings();
        break;
    }
    case kCmdReadInputSettings:
        ReplyInputSettings(p, records.InputSettings);
        s.next = ReqReadAnalogSettings();
        break;
    case kCmdReadAnalogSettings:
        ReplyAnalogSettings(p, records.AnalogSettings);
        s.next = ReqReadCommSettings();
        break;
    case kCmdReadCommSettings:
        ReplyCommSettings(p, records.CommSettings);
        s.next = ReqReadProgStartSettings();
        break;
    case kCmdReadProgStartSettings:
        s.finished = true;
        Handled(Read, ordinal, true);
        // The read-back is complete, so a later restore reply counts as a new one.
        restoreHandled_ = false;
        return s;
    default:
        return s;
    }
    s.hasNext = true;
    Handled(Read, ordinal, false);
    return s;
}

SettingsChain::Step SettingsChain::WriteStep(const uint8_t* p, const DeviceRecords& records)
{
    Step s;
    const int ordinal = Ordinal(p);
    switch (p[0]) {
    case kCmdWriteAxisSettings: {
        const uint8_t n = ReplyAxisSettingsWritten(p);
        // The number is the drive just written plus 1 and therefore also the index of the next
        // one: 1 confirms drive 0 and sends block 1, while 4 confirms drive 3 and moves on to the
        // inputs.
        if (n >= 1 && n <= 3) {
            s.next = ReqWriteAxisSettings(n, records.AxisSettings[n]);
        } else if (n == 4) {
            s.next = ReqWriteInputSettings(records.InputSettings);
        } else {
            running_ = false;
            return s;
        }
        break;
    }
    case kCmdWriteInputSettings: s.next = ReqWriteAnalogSettings(records.AnalogSettings); break;
    case kCmdWriteAnalogSettings: s.next = ReqWriteCommSettings(records.CommSettings); break;
    case kCmdWriteCommSettings:
        s.finished = true;
        Handled(Write, ordinal, true);
        return s;
    case kCmdWriteProgStartSettings:
        // Reports the end without calling Handled, so the kind, place and running state of any
        // chain stay untouched.
        s.finished = true;
        return s;
    default:
        return s;
    }
    s.hasNext = true;
    Handled(Write, ordinal, false);
    return s;
}
