/*
 * Drives an upload as a conversation that the controller leads: a click sends a start frame, then
 * each accepted reply names the record to send next or ends the part. UploadPart decides which
 * replies and timer expiries still count, while UploadState and UploadIndex hold enough to rebuild
 * the last frame for a resend. Positions go alone or after the program, through a short timer
 * step. The images are read through pointers at every send, so they must outlive the transfer and
 * stay unchanged while it runs, or the records no longer fit the count and checksum in the start
 * frame.
 */
#include "editor/online/uploadprotocol.h"

#include "common/byteorder.h"

#include <algorithm>

UploadSource UploadSource::Nothing()
{
    // Statics, because the returned struct holds only their addresses.
    static const TProgramImage program;
    static const TPositionImage positions;
    static const uint8_t compiled = 0;
    static const TCompileStats stats;
    return UploadSource{&program, &positions, &compiled, &stats};
}

QString UploadTimeText(const QTime& time)
{
    return QStringLiteral("%1:%2:%3").arg(time.hour()).arg(time.minute()).arg(time.second());
}

// Clamped before narrowing: -1 gives 0 and 300 gives 255, where a bare cast would turn -1 into
// 255.
uint8_t BankNumber(int itemIndex) { return uint8_t(std::clamp(itemIndex, 0, 255)); }

const char* PositionImageProblem(const TPositionImage& image)
{
    // Tested first, so an oversized image reports IDS_25 whatever its checksum.
    if (image.Count > kMaxPositions)
        return "IDS_25";
    if (image.Checksum() != image.Crc)
        return "IDS_26";
    return nullptr;
}

CUploadProtocol::CUploadProtocol(IUploadView& view, UploadSource source)
    : view_(view)
    , source_(source)
{
}

void CUploadProtocol::Shown() { UploadProgress = 0; }

void CUploadProtocol::UploadClick(const QTime& now)
{
    // An earlier success may have left the closing timer running; it would shut the window during
    // the new upload.
    view_.SetTimer(UploadTimer::AutoClose, false);
    view_.ClearLog();
    view_.SetLogColor(kUploadTextNormal);
    if (!view_.Online()) {
        view_.NoLinkBox();
        return;
    }
    // A version that is not a number counts as too old.
    if (!(view_.FirmwareVersion() >= 1.22f)) {
        view_.OldFirmwareBox();
        view_.CloseWindow();
        return;
    }
    // The program goes first when both boxes are checked; HandleReply then starts the positions
    // once the program is done.
    if (view_.SendProgramChecked()) {
        if (*source_.Compiled != 1) {
            view_.AppendLine(view_.Text("IDS_11"));
            return;
        }
        view_.AppendLine(UploadTimeText(now));
        view_.AppendLine(view_.Text("IDS_9"));
        // A placeholder for the progress text: RewriteLastLine replaces the last line, which would
        // otherwise be the heading.
        view_.AppendLine(QStringLiteral(" "));
        ++UploadGeneration;
        StartProgramUpload();
    } else if (view_.SendPosChecked()) {
        if (source_.Stats->PositionCount == 0) {
            view_.AppendLine(view_.Text("IDS_13"));
            return;
        }
        view_.AppendLine(view_.Text("IDS_12"));
        view_.AppendLine(QStringLiteral(" "));
        ++UploadGeneration;
        BeginPositions();
    }
}

// Frame layout: code, 0x00 for start, count in bytes 2-3, checksum in 4-5, bank in 6.
// TimeoutExpired calls this again to resend, so it logs nothing.
void CUploadProtocol::StartProgramUpload()
{
    const TProgramImage& image = *source_.Program;
    uint8_t frame[kProgramStartFrameSize] = {kUploadProgramCode, 0x00};
    WriteU16LE(image.Count, frame + 2);
    WriteU16LE(image.Crc, frame + 4);
    frame[6] = BankNumber(view_.ProgramBankIndex());
    // Set before sending, so an expiry repeats this frame and HandleReply accepts its answer.
    UploadState = 0;
    UploadPart = kUploadProgramCode;
    view_.SendDataAck(frame, kProgramStartFrameSize);
    view_.SetTimer(UploadTimer::Timeout, true);
}

void CUploadProtocol::StartPositionUpload()
{
    const TPositionImage& image = *source_.Positions;
    uint8_t frame[kProgramStartFrameSize] = {kUploadPositionCode, 0x00};
    WriteU16LE(image.Count, frame + 2);
    WriteU16LE(image.Crc, frame + 4);
    frame[6] = BankNumber(view_.PositionBankIndex());
    UploadState = 1;
    UploadPart = kUploadPositionCode;
    view_.SendDataAck(frame, kProgramStartFrameSize);
    view_.SetTimer(UploadTimer::Timeout, true);
}

void CUploadProtocol::SendProgramRecord(uint16_t index)
{
    // Keeps the array read in range; a refused index leaves the state and timer untouched.
    if (index >= kMaxRecords)
        return;
    UploadState = 2;
    uint8_t frame[kProgramRecordFrameSize] = {kUploadProgramCode, 0x01};
    WriteU16LE(index, frame + 2);
    const auto& record = source_.Program->Records[index];
    std::copy(record.begin(), record.end(), frame + 4);
    // Switched before the send, so the short answer already meets the small block.
    view_.SetRxSize(kRxBlockRecord);
    view_.SendDataAck(frame, kProgramRecordFrameSize);
    view_.SetTimer(UploadTimer::Timeout, true);
}

void CUploadProtocol::SendPositionRecord(uint16_t index)
{
    if (index >= kMaxPositions)
        return;
    UploadState = 3;
    uint8_t frame[kPositionRecordFrameSize] = {kUploadPositionCode, 0x01};
    WriteU16LE(index, frame + 2);
    const auto& record = source_.Positions->Records[index];
    std::copy(record.begin(), record.end(), frame + 4);
    view_.SetRxSize(kRxBlockRecord);
    view_.SendDataAck(frame, kPositionRecordFrameSize);
    view_.SetTimer(UploadTimer::Timeout, true);
}

void CUploadProtocol::HandleReply(const UploadAnswer& reply)
{
    const uint8_t code = reply.code;
    if (code != kUploadProgramCode && code != kUploadPositionCode)
        return;
    // A reply of a transfer that is over, or of the part that is done, runs nothing.
    if (code != UploadPart)
        return;
    const bool program = code == kUploadProgramCode;
    const int limit = program ? kMaxRecords : kMaxPositions;
    const int count = program ? source_.Program->Count : source_.Positions->Count;

    // Any accepted reply clears the count, so only silences in a row lead to giving up.
    UploadTimeouts = 0;
    view_.SetTimer(UploadTimer::Timeout, false);
    UploadIndex = reply.index;

    if (UploadIndex < limit) {
        if (count == 0) {
            // Nothing to divide by: the controller asks for records of an empty image.
            UploadProgress = kUploadGaugeMax;
            view_.RewriteLastLine(program ? QStringLiteral("%1/0").arg(UploadIndex + 1) : view_.Text("IDS_13"));
        } else {
            // With 8 records, index 4 gives 5 * 100 / 8 = 62. The cap matters because the index is
            // checked against the array limit, not the count.
            UploadProgress = std::min(kUploadGaugeMax, (UploadIndex + 1) * kUploadGaugeMax / count);
            view_.RewriteLastLine(QStringLiteral("%1/%2").arg(UploadIndex + 1).arg(count));
        }
        view_.EnableControls(false);
        if (program)
            SendProgramRecord(UploadIndex);
        else
            SendPositionRecord(UploadIndex);
    } else if (UploadIndex == kUploadDone) {
        view_.SetRxSize(kRxBlockNormal);
        view_.SetLogColor(kUploadTextOk);
        view_.AppendToLastLine(QStringLiteral("...OK"));
        if (program && view_.SendPosChecked()) {
            view_.AppendLine(view_.Text("IDS_12"));
            view_.AppendLine(QStringLiteral(" "));
            // Switched now, so a repeated program reply is ignored during the wait and
            // StartPosUploadExpired finds its part.
            UploadPart = kUploadPositionCode;
            view_.SetTimer(UploadTimer::StartPosUpload, true);
        } else {
            Finished();
        }
    } else if (UploadIndex == kUploadRejected) {
        End();
        view_.SetRxSize(kRxBlockNormal);
        view_.SetLogColor(kUploadTextError);
        view_.AppendLine(view_.Text("IDS_19"));
        view_.EnableControls(true);
        view_.BringToFront();
    }
}

// A zero UploadPart matches no reply code, which silences HandleReply and both upload timers.
// AutoClose is left alone.
void CUploadProtocol::End()
{
    UploadPart = 0;
    UploadTimeouts = 0;
    view_.SetTimer(UploadTimer::Timeout, false);
    view_.SetTimer(UploadTimer::StartPosUpload, false);
}

// HandleReply has already restored the normal receive block before calling this.
void CUploadProtocol::Finished()
{
    End();
    view_.SetLogColor(kUploadTextOk);
    view_.AppendLine(view_.Text("IDS_18"));
    view_.EnableControls(true);
    view_.BringToFront();
    view_.SetTimer(UploadTimer::AutoClose, true);
}

void CUploadProtocol::Failed(const QString& text)
{
    End();
    view_.SetLogColor(kUploadTextError);
    view_.AppendLine(text);
    view_.EnableControls(true);
    view_.SetRxSize(kRxBlockNormal);
}

// Shared by a positions-only click and the step after a program, so both check the image just
// before sending.
void CUploadProtocol::BeginPositions()
{
    if (const char* problem = PositionImageProblem(*source_.Positions)) {
        Failed(view_.Text(problem));
        view_.BringToFront();
        return;
    }
    StartPositionUpload();
}

void CUploadProtocol::TimeoutExpired()
{
    view_.SetTimer(UploadTimer::Timeout, false);
    if (UploadPart == 0)
        return;
    // Expiries 1 to 10 resend and the 11th gives up.
    if (++UploadTimeouts > kUploadMaxTimeouts) {
        Failed(view_.Text("IDS_24"));
        return;
    }
    switch (UploadState) {
    case 0: StartProgramUpload(); break;
    case 1: StartPositionUpload(); break;
    // UploadIndex still holds the record last asked for, so the same frame is rebuilt.
    case 2: SendProgramRecord(UploadIndex); break;
    case 3: SendPositionRecord(UploadIndex); break;
    default: break;
    }
}

void CUploadProtocol::StartPosUploadExpired()
{
    view_.SetTimer(UploadTimer::StartPosUpload, false);
    // A transfer that ended, or a new program upload, has changed UploadPart, and a late expiry
    // then starts nothing.
    if (UploadPart == kUploadPositionCode)
        BeginPositions();
}

void CUploadProtocol::AutoCloseExpired()
{
    view_.SetTimer(UploadTimer::AutoClose, false);
    view_.CloseWindow();
}
