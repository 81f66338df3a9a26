/*
 * Turns what the core reports into what the user sees: the status line, coloured fields, message
 * boxes and the program editor's stop report. AttachCore wires the core's signals to the window. A
 * handled reply goes through ShowReply, which updates the page, and a finished one through
 * ShowReplyBoxes, which posts the boxes. Red reports take a separate path: ShowRedReport fetches
 * the current report from the core, has RedReportText word it, puts it in the status line and
 * passes stop reports on to the editor.
 */
#include "common/numtext.h"
#include "platform/colors.h"
#include "platform/msgbox.h"
#include "platform/timers.h"
#include "editor/windows/programeditor.h"
#include "controller/core/studiocore.h"
#include "studio/windows/tfmain.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTabWidget>

// A null core is stored as well, but nothing is connected then. ShowReplyBoxes and ShowRedReport
// use core_ without a null test, which holds because the signals that run them are connected here
// to a real core.
void TFMain::AttachCore(StudioCore* core)
{
    core_ = core;
    if (!core)
        return;
    connect(core, &StudioCore::ReplyHandled, this, &TFMain::ShowReply);
    connect(core, &StudioCore::ReplyFinished, this, &TFMain::ShowReplyBoxes);
    connect(core, &StudioCore::UserRegValues, this, &TFMain::ShowUserRegValues);
    connect(core, &StudioCore::ReportChanged, this, &TFMain::ShowRedReport);
    // A late reply updates the page like any other, but this signal is not tied to ShowReplyBoxes,
    // so it opens no box by itself.
    connect(core, &StudioCore::LateReplyShown, this, &TFMain::ShowReply);
    connect(core, &StudioCore::StartedProgramDiffers, this, [this] {
        // The box stands over the window the program was started from (the editor or this
        // one), and that window is in front again after it: the window manager would bring
        // back the box's owner, which covered the editor's program buttons when it was this one.
        // It opens once the reply's handling has returned.
        const QPointer<QWidget> owner = QApplication::activeWindow() ? QApplication::activeWindow() : this;
        PostMessageBox(siLang1.GetText(QStringLiteral("IDS_202")), siLang1.GetText(QStringLiteral("IDS_203")),
                       MB_OK | MB_ICONINFORMATION, owner, [owner] {
                           // The QPointer turns null if the window was destroyed while the box
                           // stood, and a window hidden meanwhile is not brought back.
                           if (owner && owner->isVisible()) {
                               owner->raise();
                               owner->activateWindow();
                           }
                       });
    });
}

bool TFMain::UserRegsShown() const { return PageControl1->currentWidget() == Page_UserRegs; }

void TFMain::ShowReply(const StudioReply& reply)
{
    auto text = [this](const char* key) { return siLang1.GetText(QLatin1String(key)); };
    using Kind = StudioReply::Kind;
    const uint8_t m = reply.axisMask;

    switch (reply.kind) {
    case Kind::DeviceInfo: ConnectionStatus->setText(ConnectedText()); break;
    case Kind::Poll:
    case Kind::ProgramStart: break;
    case Kind::SettingsRead:
        if (!reply.repeated)
            SettingsReadReply(reply);
        break;
    case Kind::SettingsWrite:
        if (!reply.repeated)
            SettingsWriteReply(reply);
        break;
    case Kind::FactoryRestore:
        if (!reply.repeated)
            FactoryRestoredReply();
        break;
    case Kind::RampSet:
        // A nonzero mask appends the drive numbers: 5 (bits 0 and 2) adds "1 3". Below, the mask
        // also decides whether the destination speed edit is marked; a zero mask leaves its colour
        // alone.
        SetStatus(text(reply.statusKey) + (m ? AxesText(m) : QString()));
        if (m)
            SetWidgetColor(Edit_currVdest, uint32_t(clError));
        break;
    case Kind::MotionSet:
        SetStatus(text(reply.statusKey) + (m ? AxesText(m) : QString()));
        // Called for a zero mask too, since that is what turns the marks of an earlier command
        // white again.
        MarkLimitedAxes(m);
        break;
    case Kind::Acknowledged:
        if (reply.statusKey)
            SetStatus(text(reply.statusKey));
        break;
    case Kind::Stopped:
        if (reply.statusKey) {
            SetStatus(text(reply.statusKey));
            // The STOP's result is seen also where the editor covers this window.
            if (programEditor_ && !statusRed_)
                programEditor_->ShowStopReport(text(reply.statusKey), false);
        }
        break;
    }
}

void TFMain::ShowReplyBoxes(const StudioReply& reply)
{
    auto text = [this](const char* key) { return siLang1.GetText(QLatin1String(key)); };
    // Written as a negated >= so that a version that is not a number also brings up the warning.
    if (reply.kind == StudioReply::Kind::DeviceInfo && !(core_->Records().DevInfo.FirmwareVersion >= 1.22f))
        PostMessageBox(text("IDS_170"), text("IDS_171"), MB_OK | MB_ICONWARNING, this);
    if (!reply.repeated)
        SettingsReplyBox(reply);
}

void TFMain::ShowRedReport()
{
    const RedReport& report = core_->Report();
    const bool ofStop = report.kind == RedReport::StopNoLink || report.kind == RedReport::StopNotAnswered
                        || report.kind == RedReport::GivenBeforeStop;
    if (report.kind == RedReport::None) {
        // A status line that is not red is left alone, so a plain message shown since then stays.
        if (statusRed_)
            TimerStatusOffTimer();
    } else {
        SetStatusError(RedReportText(report));
    }
    if (!programEditor_)
        return;
    // Reads the label after SetStatusError has filled it, so the editor repeats the status line's
    // wording. Any other report, None included, ends the editor's stop report.
    if (ofStop)
        programEditor_->ShowStopReport(Label_Status->text(), true);
    else
        programEditor_->EndStopReport();
}

QString TFMain::RedReportText(const RedReport& report) const
{
    auto text = [this](const char* key) { return siLang1.GetText(QLatin1String(key)); };
    // Two upper-case digits at least: code 10 gives "0x0A". toUpper binds to the digits alone, so
    // the x stays small.
    const QString request =
        QStringLiteral("0x") + QString::number(report.code, 16).rightJustified(2, QLatin1Char('0')).toUpper();
    switch (report.kind) {
    case RedReport::StopNoLink: return text("IDS_900");
    case RedReport::StopNotAnswered: return text("IDS_901");
    case RedReport::NotAnswered:
        return text("IDS_930").arg(request)
               + (report.chain != SettingsChain::None ? QStringLiteral(". ") + ChainNotFinishedText(report.chain)
                                                      : QString());
    case RedReport::ChainNotFinished: return ChainNotFinishedText(report.chain);
    case RedReport::GivenBeforeStop: return text("IDS_933").arg(request);
    case RedReport::None: break;
    }
    return QString();
}

QString TFMain::ChainNotFinishedText(int chain) const
{
    // Every value except Read gets the second text, which is why the NotAnswered case tests for
    // None before it calls here.
    return siLang1.GetText(chain == SettingsChain::Read ? QStringLiteral("IDS_931") : QStringLiteral("IDS_932"));
}
