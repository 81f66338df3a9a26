/*
 * Pairs a reply with the request it answers and, once the reply has been acted on, settles whether
 * the current wait ends. The constructor records the link's wait state and ends the matched wait;
 * Finish compares that record with the link's present state and leaves the verdict to DecideAck.
 * The link is held by reference and must outlive the object.
 */
#include "controller/core/replyack.h"

#include "controller/device/dispatchrules.h"
#include "controller/link/linkcore.h"

#include <vector>

ReplyAcknowledgement::ReplyAcknowledgement(TLinkCore& link, const uint8_t* reply, bool repeated)
    : link_(link)
    , code_(reply[0])
    , repeated_(repeated)
    , waiting_(link.Waiting())
    , waitCode_(link.Status().waitCode)
    , waitSerial_(link.WaitsArmed())
{
    const std::vector<TLinkCore::PendingWait> pending = link.PendingWaits();
    std::vector<WaitingRequest> waits;
    waits.reserve(pending.size());
    for (const TLinkCore::PendingWait& w : pending)
        waits.push_back({w.code, w.argument});
    // waits was filled in the order of pending, so the index found is good for both; a negative
    // one means no match.
    const int answered = AnsweredWait(reply, waits, repeated);
    if (answered >= 0) {
        answeredCurrent_ = pending[size_t(answered)].kind == TLinkCore::WaitKind::Current;
        answeredOther_ = !answeredCurrent_;
        link.AnswerWait(pending[size_t(answered)].generation);
    }
}

bool ReplyAcknowledgement::Finish()
{
    AckInput ack;
    ack.code = code_;
    ack.polling = link_.Status().polling;
    if (answeredOther_) {
        // Its wait has ended; polling comes back only when nothing waits any more.
        ack.newWait = link_.Waiting() || link_.EmergencyWaiting();
    } else {
        ack.waiting = waiting_;
        ack.waitCode = answeredCurrent_ ? code_ : waitCode_;
        // A changed count shows that the reply's action armed a wait of its own.
        ack.newWait = link_.WaitsArmed() != waitSerial_;
        ack.repeated = repeated_ && !answeredCurrent_;
    }
    const AckDecision decision = DecideAck(ack);
    if (decision.endWait)
        link_.Serial_DevAcked();
    // A wait that the ended one had displaced goes on; the emergency stop may still wait.
    if (decision.pollingOn && !link_.Waiting() && !link_.EmergencyWaiting())
        link_.ResumePolling();
    return decision.endWait;
}
