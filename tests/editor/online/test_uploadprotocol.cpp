// The upload protocol against a recording view and the controller model: what goes out,
// what the log shows, the receive block and the timers on every path.
#include "common/byteorder.h"
#include "editor/online/uploadprotocol.h"
#include "tests/fixtures/sim_device.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// A line keeps the colour that was set when it was added, so a later colour change doesn't repaint
// it.
struct LogLine {
    QString text;
    uint32_t color;
};

// Stands in for the upload window. The first group of fields is what a test sets and the protocol
// asks for; the rest records what the protocol did. Nothing happens by itself: timers don't run
// and frames get no answer unless the test sees to it.
class RecordingView : public IUploadView {
public:
    bool online = true;
    float firmware = 1.22f;
    bool sendProgram = true, sendPos = true;
    int programBank = 0, positionBank = 0;

    std::vector<Bytes> sent;
    // Keeps the order of the changes, while rxSize holds just the latest. An empty list proves
    // that the block was never set, which rxSize alone can't show.
    std::vector<int> rxSizes;
    int rxSize = kRxBlockNormal;
    std::vector<LogLine> log;
    uint32_t color = 0xABCDEF;
    bool controlsEnabled = true;
    // Holds the timers that were switched at least once. Reading with [] adds a missing one as
    // false, so a timer that was never touched counts as off.
    std::map<UploadTimer, bool> timers;
    int noLinkBoxes = 0, firmwareBoxes = 0, closes = 0, fronts = 0;

    bool Online() const override { return online; }
    float FirmwareVersion() const override { return firmware; }
    // Copies the frame, so the record stays valid whatever the caller does with its buffer
    // afterwards.
    void SendDataAck(const uint8_t* frame, int length) override { sent.emplace_back(frame, frame + length); }
    void SetRxSize(int size) override
    {
        rxSize = size;
        rxSizes.push_back(size);
    }
    bool SendProgramChecked() const override { return sendProgram; }
    bool SendPosChecked() const override { return sendPos; }
    int ProgramBankIndex() const override { return programBank; }
    int PositionBankIndex() const override { return positionBank; }
    // Returns the key itself, so the expected logs name keys such as IDS_9 and don't depend on a
    // language.
    QString Text(const char* key) const override { return QString::fromLatin1(key); }
    void ClearLog() override { log.clear(); }
    void SetLogColor(uint32_t bgr) override { color = bgr; }
    void AppendLine(const QString& text) override { log.push_back({text, color}); }
    // Replaces the text but keeps the line's colour. With an empty log it adds a line instead,
    // since back() on an empty vector is undefined.
    void RewriteLastLine(const QString& text) override
    {
        if (log.empty())
            log.push_back({text, color});
        else
            log.back().text = text;
    }
    void AppendToLastLine(const QString& text) override
    {
        if (log.empty())
            log.push_back({text, color});
        else
            log.back().text += text;
    }
    void EnableControls(bool enable) override { controlsEnabled = enable; }
    void BringToFront() override { ++fronts; }
    // Remembers the switch only; a test plays the expiry by calling the protocol's Expired
    // methods.
    void SetTimer(UploadTimer timer, bool on) override { timers[timer] = on; }
    void NoLinkBox() override { ++noLinkBoxes; }
    void OldFirmwareBox() override { ++firmwareBoxes; }
    void CloseWindow() override { ++closes; }

    QStringList Texts() const
    {
        QStringList t;
        for (const auto& l : log)
            t << l.text;
        return t;
    }
};

// Images of n program records and m positions, each record filled from its index.
struct Images {
    // The object has to outlive the protocol built from it, because Source() hands out pointers to
    // these fields.
    TProgramImage program;
    TPositionImage positions;
    uint8_t compiled = 1;
    TCompileStats stats;

    // The bytes depend on both record and offset and wrap at 256: program record 2 starts with 14,
    // 15, 16, position record 1 with 4, 5, 6. A record sent under the wrong index or shifted by a
    // byte therefore doesn't match.
    Images(int n, int m)
    {
        for (int i = 0; i < n; ++i)
            for (int b = 0; b < kRecordSize; ++b)
                program.Records[size_t(i)][size_t(b)] = uint8_t(i * 7 + b);
        program.Count = uint16_t(n);
        // Taken once the records are filled. A record changed later no longer fits this checksum,
        // which the test of unbuilt position images makes use of.
        program.Crc = program.Checksum();
        for (int i = 0; i < m; ++i)
            for (int b = 0; b < kPositionRecordSize; ++b)
                positions.Records[size_t(i)][size_t(b)] = uint8_t(i * 3 + b + 1);
        positions.Count = uint16_t(m);
        positions.Crc = positions.Checksum();
        stats.InstructionCount = uint16_t(n);
        stats.PositionCount = uint16_t(m);
    }
    UploadSource Source() { return UploadSource{&program, &positions, &compiled, &stats}; }
};

// A reply as it comes from the wire, read as the core reads it for the upload.
UploadAnswer Reply(uint8_t code, uint16_t value)
{
    // The rest of the payload stays zero. The value follows the code low byte first, so
    // Reply(0xBC, 500) begins BC F4 01.
    Bytes r(kPayloadSize, 0);
    r[0] = code;
    WriteU16LE(value, r.data() + 1);
    return DecodeUploadAnswer(r.data());
}

// Runs the protocol against the controller model until nothing more goes out: every frame
// sent is answered at once; the position start timer fires when switched on.
void Converse(CUploadProtocol& upload, RecordingView& view, SimDevice& device, size_t from = 0)
{
    // The list grows while the loop runs, because handling a reply may send the next frame, so the
    // size is read again on each pass. The loop ends when a reply brings no new frame.
    for (size_t i = from; i < view.sent.size(); ++i) {
        const auto reply = device.Respond(view.sent[i]);
        // ASSERT leaves this function only; the calling test goes on to its own checks.
        ASSERT_TRUE(reply.has_value());
        Bytes p(kPayloadSize, 0);
        // The model's reply may be shorter than a payload, and the zeros already in p fill up the
        // rest.
        std::copy(reply->begin(), reply->end(), p.begin());
        upload.HandleReply(DecodeUploadAnswer(p.data()));
        // Plays the position start timer at once. The start frame this sends is appended to the
        // list and answered on the next pass.
        if (view.timers[UploadTimer::StartPosUpload])
            upload.StartPosUploadExpired();
    }
}

Bytes BankBytes(const SimDevice::Bank& bank) { return bank.records; }

// Reads count records as one run of bytes from the first one's address, in the form in which the
// model's bank keeps them.
Bytes ImageBytes(const uint8_t* first, int count, int size)
{
    return Bytes(first, first + size_t(count) * size_t(size));
}

} // namespace

// Follows one full upload from click to closing window. The banks differ, 1 for the program and 4
// for the positions, so mixing them up would put the images in the wrong place.
TEST(UploadProtocol, ProgramAndPositionsLandInTheBanksWithTheLogAndTheEndPaths)
{
    Images img(12, 3);
    RecordingView view;
    view.programBank = 1;
    view.positionBank = 4;
    CUploadProtocol upload(view, img.Source());
    SimDevice device;

    upload.UploadClick(QTime(9, 5, 7));
    // Nothing more goes out until the controller answers; the records are sent one by one as it
    // asks for them.
    ASSERT_EQ(view.sent.size(), 1u);
    // Start frame: code, 0, count, checksum low byte first, bank.
    const Bytes start = {0xBC, 0x00, 12, 0, uint8_t(img.program.Crc), uint8_t(img.program.Crc >> 8), 1};
    EXPECT_EQ(view.sent[0], start);
    EXPECT_EQ(view.rxSizes, std::vector<int>{}); // a start frame leaves the receive block alone
    EXPECT_TRUE(view.timers[UploadTimer::Timeout]);
    EXPECT_TRUE(view.controlsEnabled); // until the first record request

    Converse(upload, view, device);

    // Each part has a heading line and one progress line, which is rewritten per record and ends
    // as 12/12...OK. The whole upload therefore leaves six lines, however many records it has.
    EXPECT_EQ(view.Texts(), (QStringList{"9:5:7", "IDS_9", "12/12...OK", "IDS_12", "3/3...OK", "IDS_18"}));
    EXPECT_EQ(view.log.back().color, kUploadTextOk);
    EXPECT_EQ(view.log[0].color, kUploadTextNormal);
    EXPECT_EQ(view.rxSize, kRxBlockNormal);
    // The first change is to the record size and the last one back to normal, so the larger block
    // is in use just while records travel.
    EXPECT_EQ(view.rxSizes.front(), kRxBlockRecord);
    EXPECT_TRUE(view.controlsEnabled);
    EXPECT_TRUE(view.timers[UploadTimer::AutoClose]);
    EXPECT_FALSE(view.timers[UploadTimer::Timeout]);
    EXPECT_EQ(upload.UploadProgress, 100);

    // The controller holds the images byte for byte.
    ASSERT_TRUE(device.ProgramBanks[1].valid);
    EXPECT_EQ(device.ProgramBanks[1].crc, img.program.Crc);
    EXPECT_EQ(BankBytes(device.ProgramBanks[1]), ImageBytes(img.program.Records[0].data(), 12, kRecordSize));
    ASSERT_TRUE(device.PositionBanks[4].valid);
    EXPECT_EQ(BankBytes(device.PositionBanks[4]), ImageBytes(img.positions.Records[0].data(), 3, kPositionRecordSize));

    // A record frame: code, 1, index, the record.
    const Bytes& rec = view.sent[3];
    ASSERT_EQ(rec.size(), size_t(kProgramRecordFrameSize));
    EXPECT_EQ(rec[0], 0xBC);
    EXPECT_EQ(rec[1], 0x01);
    EXPECT_EQ(ReadU16LE(rec.data() + 2), 2);
    EXPECT_TRUE(std::equal(rec.begin() + 4, rec.end(), img.program.Records[2].begin()));

    // The expiry closes the window once and switches its own timer off, so the close isn't
    // repeated.
    upload.AutoCloseExpired();
    EXPECT_EQ(view.closes, 1);
    EXPECT_FALSE(view.timers[UploadTimer::AutoClose]);
}

TEST(UploadProtocol, ProgressLineAndGaugeFollowTheRequestedIndex)
{
    Images img(12, 0);
    RecordingView view;
    view.sendPos = false;
    CUploadProtocol upload(view, img.Source());
    upload.UploadClick(QTime(10, 0, 0));
    upload.HandleReply(Reply(0xBC, 4));
    // The controller asks by index from 0 and the line counts from 1, so index 4 shows as 5 of 12.
    // The gauge is 5 * 100 / 12, cut to 41.
    EXPECT_EQ(view.log.back().text, "5/12");
    EXPECT_EQ(upload.UploadProgress, 41);
    EXPECT_FALSE(view.controlsEnabled);
    EXPECT_EQ(view.rxSize, kRxBlockRecord);
    // State 2 means that records are being asked for; while the start frame waits for its answer
    // the state is 1.
    EXPECT_EQ(upload.UploadState, 2);
    // A request at or above the count but below the limit sends what the image holds there.
    upload.HandleReply(Reply(0xBC, 500));
    EXPECT_EQ(ReadU16LE(view.sent.back().data() + 2), 500);
    // Index 500 of 12 records would come out far above 100 percent, so the gauge is held at 100.
    EXPECT_EQ(upload.UploadProgress, 100);
    // Another value of 1000 or more stops the resend timer and nothing else.
    const size_t sent = view.sent.size();
    upload.HandleReply(Reply(0xBC, 1000));
    EXPECT_FALSE(view.timers[UploadTimer::Timeout]);
    EXPECT_EQ(view.sent.size(), sent);
    // The larger receive block stays, which shows that this value is not handled as an end of the
    // transfer.
    EXPECT_EQ(view.rxSize, kRxBlockRecord);
    // Other codes are not the upload's.
    upload.HandleReply(Reply(0x0A, 0));
    EXPECT_EQ(view.sent.size(), sent);
}

TEST(UploadProtocol, ChecksumErrorEndsInRedWithControlsBack)
{
    Images img(5, 2);
    // Flips one bit in each checksum byte. The program's checksum is not compared before sending,
    // so all five records still go out and the controller finds the mismatch at the end.
    img.program.Crc ^= 0x0101; // the controller finds another checksum
    RecordingView view;
    CUploadProtocol upload(view, img.Source());
    SimDevice device;
    upload.UploadClick(QTime(8, 0, 0));
    Converse(upload, view, device);
    // The progress line stays at 5/5 without the OK, and the error line follows it.
    EXPECT_EQ(view.Texts(), (QStringList{"8:0:0", "IDS_9", "5/5", "IDS_19"}));
    EXPECT_EQ(view.log.back().color, kUploadTextError);
    EXPECT_EQ(view.rxSize, kRxBlockNormal);
    EXPECT_TRUE(view.controlsEnabled);
    // The window stays open after an error, so the user can read the red line.
    EXPECT_FALSE(view.timers[UploadTimer::AutoClose]);
    EXPECT_FALSE(view.timers[UploadTimer::StartPosUpload]); // the positions do not follow
    EXPECT_FALSE(device.ProgramBanks[0].valid);
    EXPECT_EQ(view.fronts, 1);
}

// The timer expiries are counted between replies. The first ten send the last frame again and the
// eleventh gives up, which makes eleven sends of the same frame with the original one.
TEST(UploadProtocol, GivesUpAfterElevenSendsAndAnyReplyResetsTheCount)
{
    Images img(5, 0);
    RecordingView view;
    view.sendPos = false;
    CUploadProtocol upload(view, img.Source());
    upload.UploadClick(QTime(8, 0, 0));
    upload.HandleReply(Reply(0xBC, 0)); // record 0 requested
    for (int i = 0; i < 7; ++i)
        upload.TimeoutExpired();
    EXPECT_EQ(upload.UploadTimeouts, 7);
    // With the count at 7, carrying on without a reset would give up after four more expiries; the
    // ten resends below show that it starts again from 0.
    upload.HandleReply(Reply(0xBC, 1)); // a reply resets the count
    EXPECT_EQ(upload.UploadTimeouts, 0);
    const size_t before = view.sent.size(); // record 1 went out once
    for (int i = 0; i < 10; ++i) {
        upload.TimeoutExpired();
        EXPECT_TRUE(view.timers[UploadTimer::Timeout]);
    }
    EXPECT_EQ(view.sent.size(), before + 10);
    // Starts at before - 1, the first sending of record 1, so the original and its ten repeats are
    // all compared.
    for (size_t i = before - 1; i < view.sent.size(); ++i)
        EXPECT_EQ(ReadU16LE(view.sent[i].data() + 2), 1) << i; // the same record each time
    EXPECT_EQ(view.rxSize, kRxBlockRecord);
    upload.TimeoutExpired(); // the eleventh expiry
    EXPECT_EQ(view.sent.size(), before + 10);
    EXPECT_EQ(view.log.back().text, "IDS_24");
    EXPECT_EQ(view.log.back().color, kUploadTextError);
    // Cleared on giving up too, so the next upload has its full number of tries.
    EXPECT_EQ(upload.UploadTimeouts, 0);
    EXPECT_TRUE(view.controlsEnabled);
    EXPECT_EQ(view.rxSize, kRxBlockNormal);
    EXPECT_FALSE(view.timers[UploadTimer::Timeout]);
}

TEST(UploadProtocol, ATransferThatIsOverRunsNothingOnLateReplies)
{
    // However the transfer ended, the controller's late replies (a record asked for, the end,
    // the checksum error) send nothing, write nothing and touch no timer or control.
    enum End { GivenUpAtStart, GivenUpAtRecord, Rejected, Complete, CompleteWithPositions };
    // Each row ends a transfer in another way; the same late replies and expiries are then played
    // against all of them.
    const struct {
        const char* name;
        End end;
    } rows[] = {
        {"given up at the start frame", GivenUpAtStart},
        {"given up at a record", GivenUpAtRecord},
        {"rejected", Rejected},
        {"complete", Complete},
        {"complete with the positions", CompleteWithPositions},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        Images img(3, 2);
        RecordingView view;
        // Only the last row goes on to the positions; the others have finished once the program is
        // over.
        view.sendPos = r.end == CompleteWithPositions;
        CUploadProtocol upload(view, img.Source());
        upload.UploadClick(QTime(8, 0, 0));
        SimDevice device;
        switch (r.end) {
        case GivenUpAtStart:
            for (int i = 0; i < 11; ++i)
                upload.TimeoutExpired();
            ASSERT_EQ(view.sent.size(), 11u); // one send and ten resends
            break;
        case GivenUpAtRecord:
            upload.HandleReply(Reply(0xBC, 0));
            for (int i = 0; i < 11; ++i)
                upload.TimeoutExpired();
            break;
        case Rejected: upload.HandleReply(Reply(0xBC, kUploadRejected)); break;
        case Complete:
        case CompleteWithPositions:
            Converse(upload, view, device);
            ASSERT_EQ(view.log.back().text, "IDS_18");
            break;
        }
        const size_t sent = view.sent.size();
        const QStringList log = view.Texts();
        // Emptied so that the loop below sees just the timers switched after the end. Switching
        // one off again would pass, switching one on would not.
        view.timers.clear();
        // Both codes with four values each: two records the image really has, the end and the
        // checksum error. These are replies that would act on a running transfer.
        for (uint8_t code : {0xBC, 0xBD}) {
            for (uint16_t value : {uint16_t(0), uint16_t(1), uint16_t(kUploadDone), uint16_t(kUploadRejected)})
                upload.HandleReply(Reply(code, value));
        }
        // The expiries are played as well: neither may resend a frame or start the positions once
        // the transfer is over.
        upload.TimeoutExpired();
        upload.StartPosUploadExpired();
        EXPECT_EQ(view.sent.size(), sent);
        EXPECT_EQ(view.Texts(), log);
        EXPECT_TRUE(view.controlsEnabled);
        for (const auto& timer : view.timers)
            EXPECT_FALSE(timer.second) << int(timer.first);
        // Only a new click starts one again.
        upload.UploadClick(QTime(8, 0, 1));
        EXPECT_EQ(view.sent.size(), sent + 1);
        EXPECT_EQ(view.sent.back()[0], view.sendProgram ? 0xBC : 0xBD);
    }
}

// With the program box off, the first frame is the position start, 0xBD. An expiry before any
// answer must repeat that same frame, not a program start or a record, and the state stays at 1.
TEST(UploadProtocol, StartFrameResentByState)
{
    Images img(5, 2);
    RecordingView view;
    view.sendProgram = false;
    CUploadProtocol upload(view, img.Source());
    upload.UploadClick(QTime(8, 0, 0));
    ASSERT_EQ(view.sent.size(), 1u);
    EXPECT_EQ(view.sent[0][0], 0xBD);
    upload.TimeoutExpired();
    ASSERT_EQ(view.sent.size(), 2u);
    EXPECT_EQ(view.sent[1], view.sent[0]);
    EXPECT_EQ(upload.UploadState, 1);
}

// Each row holds one reason for sending nothing, with the log lines and boxes it leaves. The log
// is compared whole, so an extra line fails too.
TEST(UploadProtocol, WhatIsNotSent)
{
    struct Case {
        const char* name;
        bool online;
        float firmware;
        bool sendProgram, sendPos;
        uint8_t compiled;
        int positions;
        QStringList log;
        int noLink, firmwareBox, closes;
    };
    // Comparisons with NaN are false, so a check written as "version below the minimum" would let
    // it pass; the row expects it to be treated as old firmware.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Offline gives a box and leaves the window open, while old firmware gives a box and closes
    // it. The remaining rows show no box: they write one line, or nothing at all if neither part
    // is chosen.
    const Case cases[] = {
        {"offline", false, 1.22f, true, true, 1, 2, {}, 1, 0, 0},
        {"old firmware", true, 1.21f, true, true, 1, 2, {}, 0, 1, 1},
        {"firmware not a number", true, nan, true, true, 1, 2, {}, 0, 1, 1},
        {"not compiled", true, 1.22f, true, true, 0, 2, {"IDS_11"}, 0, 0, 0},
        {"positions only, none", true, 1.22f, false, true, 1, 0, {"IDS_13"}, 0, 0, 0},
        {"neither box", true, 1.22f, false, false, 1, 2, {}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        Images img(4, c.positions);
        img.compiled = c.compiled;
        RecordingView view;
        view.online = c.online;
        view.firmware = c.firmware;
        view.sendProgram = c.sendProgram;
        view.sendPos = c.sendPos;
        CUploadProtocol upload(view, img.Source());
        upload.UploadClick(QTime(1, 2, 3));
        EXPECT_TRUE(view.sent.empty()) << c.name;
        EXPECT_EQ(view.Texts(), c.log) << c.name;
        EXPECT_EQ(view.noLinkBoxes, c.noLink) << c.name;
        EXPECT_EQ(view.firmwareBoxes, c.firmwareBox) << c.name;
        EXPECT_EQ(view.closes, c.closes) << c.name;
    }
}

TEST(UploadProtocol, PositionsOnlyAndAnEmptyPositionImage)
{
    // Positions alone land in their bank.
    {
        Images img(4, 5);
        RecordingView view;
        view.sendProgram = false;
        view.positionBank = 7;
        CUploadProtocol upload(view, img.Source());
        SimDevice device;
        upload.UploadClick(QTime(1, 2, 3));
        Converse(upload, view, device);
        // The log has no time of day here; that line comes with the program part.
        EXPECT_EQ(view.Texts(), (QStringList{"IDS_12", "5/5...OK", "IDS_18"}));
        EXPECT_EQ(BankBytes(device.PositionBanks[7]),
                  ImageBytes(img.positions.Records[0].data(), 5, kPositionRecordSize));
        EXPECT_FALSE(device.ProgramBanks[0].valid);
    }
    // After the program, the position start goes out with a count of 0.
    {
        Images img(2, 0);
        RecordingView view;
        CUploadProtocol upload(view, img.Source());
        SimDevice device;
        upload.UploadClick(QTime(1, 2, 3));
        Converse(upload, view, device);
        // The last frame sent is the position start itself: with a count of 0 the model asks for
        // no record, and the upload still ends as complete.
        const Bytes& start = view.sent[view.sent.size() - 1];
        EXPECT_EQ(start[0], 0xBD);
        EXPECT_EQ(ReadU16LE(start.data() + 2), 0);
        EXPECT_EQ(view.log.back().text, "IDS_18");
    }
    // A controller that asks for a record of an empty image: no division by zero.
    {
        Images img(2, 0);
        RecordingView view;
        CUploadProtocol upload(view, img.Source());
        // Called directly, because a click with only the positions chosen stops at an empty image
        // and would never reach the record request.
        upload.StartPositionUpload();
        view.AppendLine(" ");
        upload.HandleReply(Reply(0xBD, 0));
        // With a count of 0 there is nothing to divide by, so the gauge goes straight to 100.
        EXPECT_EQ(upload.UploadProgress, 100);
        EXPECT_EQ(view.log.back().text, "IDS_13");
    }
}

// The position image is checked before its start frame goes out: the count against 227 and the
// checksum against the records. It is tried alone and after a program, as the check runs at a
// different moment in each.
TEST(UploadProtocol, APositionImageThatWasNotBuiltIsNotSent)
{
    struct Case {
        const char* name;
        int count;
        bool breakChecksum;
        const char* key;
    };
    const Case cases[] = {{"checksum", 3, true, "IDS_26"}, {"count above 227", 300, false, "IDS_25"}};
    for (const Case& c : cases) {
        // Positions alone.
        Images img(2, 3);
        // Set after the image was built. In the first row the count stays at 3 and a changed
        // record byte makes the stored checksum stale; in the second the count alone has to bring
        // IDS_25.
        img.positions.Count = uint16_t(c.count);
        if (c.breakChecksum)
            img.positions.Records[1][3] ^= 0x55;
        else
            img.positions.Crc = 0;
        RecordingView view;
        view.sendProgram = false;
        CUploadProtocol upload(view, img.Source());
        upload.UploadClick(QTime(1, 2, 3));
        EXPECT_TRUE(view.sent.empty()) << c.name;
        EXPECT_EQ(view.log.back().text, c.key) << c.name;
        EXPECT_EQ(view.log.back().color, kUploadTextError) << c.name;
        EXPECT_TRUE(view.controlsEnabled) << c.name;

        // After the program.
        RecordingView view2;
        // The same images with both parts chosen. The program is sent in full, and the refusal
        // comes only when the positions would start.
        CUploadProtocol upload2(view2, img.Source());
        SimDevice device;
        upload2.UploadClick(QTime(1, 2, 3));
        Converse(upload2, view2, device);
        for (const Bytes& f : view2.sent)
            EXPECT_NE(f[0], 0xBD) << c.name;
        EXPECT_EQ(view2.log.back().text, c.key) << c.name;
        // By now the program's records have enlarged the receive block and locked the controls, so
        // the refusal has to undo both. Auto close stays off, which keeps the error readable.
        EXPECT_EQ(view2.rxSize, kRxBlockNormal) << c.name;
        EXPECT_TRUE(view2.controlsEnabled) << c.name;
        EXPECT_FALSE(view2.timers[UploadTimer::AutoClose]) << c.name;
    }
}

TEST(UploadProtocol, BankWithoutChoiceSendsTheFirst)
{
    Images img(2, 2);
    RecordingView view;
    view.programBank = -1;
    CUploadProtocol upload(view, img.Source());
    upload.UploadClick(QTime(1, 2, 3));
    ASSERT_EQ(view.sent.size(), 1u);
    // Byte 6 of the start frame is the bank. An index of -1 cast straight to a byte would be 255,
    // so BankNumber turns it into 0.
    EXPECT_EQ(view.sent[0][6], 0);
    EXPECT_EQ(BankNumber(-1), 0);
    EXPECT_EQ(BankNumber(5), 5);
}

// Hours, minutes and seconds are written as plain numbers, so 9:05:07 becomes 9:5:7 and midnight
// 0:0:0.
TEST(UploadProtocol, TimeOfDayWithoutLeadingZeros)
{
    EXPECT_EQ(UploadTimeText(QTime(9, 5, 7)), "9:5:7");
    EXPECT_EQ(UploadTimeText(QTime(23, 59, 0)), "23:59:0");
    EXPECT_EQ(UploadTimeText(QTime(0, 0, 0)), "0:0:0");
}
