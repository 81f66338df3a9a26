// The keys a desktop user moves on and leaves with in the studio's number fields: Tab and
// Shift+Tab move the focus on and back, Escape reaches the window (a dialog closes), while the
// fields keep refusing the characters that are no part of a number.
#include "studio/windows/tfaxisconfig.h"
#include "studio/windows/tfvisualisation.h"
#include "tests/studio/windows/studio_fixture.h"
#include "tests/support/controls.h"

#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <functional>

namespace {
class FieldKeys : public StudioTest {
protected:
    void TearDown() override
    {
        FVisualisation->hide();
        FAxisConfig->hide();
        StudioTest::TearDown();
    }
};

struct Field {
    const char* name;
    std::function<QWidget*()> window; // shows the window the field is in
};

// The window shown and active, as the user's keys reach it.
QWidget* Shown(QWidget* w)
{
    w->show();
    w->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(w));
    return w;
}
QWidget* UserRegsPage()
{
    Control<QTabWidget>(FMain, "PageControl1")->setCurrentWidget(Control<QWidget>(FMain, "Page_UserRegs"));
    return Shown(FMain);
}

const Field kFields[] = {
    {"Edit_AddrUserReg1", UserRegsPage},
    {"Edit_NewValUserReg7", UserRegsPage},
    {"Edit_AddrUserReg15", UserRegsPage},
    {"EditScale", [] { return Shown(FVisualisation); }},
    {"EditOffsetX", [] { return Shown(FVisualisation); }},
    {"EditOffsetY", [] { return Shown(FVisualisation); }},
    {"Edit_Gear", [] { return Shown(FAxisConfig); }},
    {"Edit_EncoderResolution", [] { return Shown(FAxisConfig); }},
    {"Edit_EncOffset", [] { return Shown(FAxisConfig); }},
    {"Edit_Kp", [] { return Shown(FAxisConfig); }},
};
} // namespace

TEST_F(FieldKeys, TabAndShiftTabMoveTheFocusOnAndBack)
{
    for (const Field& f : kFields) {
        SCOPED_TRACE(f.name);
        QWidget* window = f.window();
        auto* edit = Control<QLineEdit>(window, f.name);
        ASSERT_TRUE(edit->isVisible());
        const QString text = edit->text();
        edit->setFocus(Qt::MouseFocusReason);
        ASSERT_EQ(window->focusWidget(), edit);
        QTest::keyClick(window->focusWidget(), Qt::Key_Tab);
        QWidget* next = window->focusWidget();
        EXPECT_NE(next, edit);
        ASSERT_TRUE(next);
        QTest::keyClick(next, Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(window->focusWidget(), edit);
        EXPECT_EQ(edit->text(), text); // neither key typed anything
        // Still a number field.
        edit->clear();
        QTest::keyClicks(edit, "1a+ 2");
        EXPECT_EQ(edit->text(), "12");
        edit->setText(text);
    }
}

TEST_F(FieldKeys, EscapeReachesTheWindow)
{
    // The dialogs close, as by their close box; the configurator stores nothing.
    std::vector<QString> values;
    for (const auto& drive : EnvCore()->Records().AxisParams)
        for (const sDeviceParam& p : drive)
            values.push_back(p.Value);
    for (const Field& f : kFields) {
        SCOPED_TRACE(f.name);
        QWidget* window = f.window();
        auto* edit = Control<QLineEdit>(window, f.name);
        edit->setFocus(Qt::MouseFocusReason);
        const QString text = edit->text();
        QTest::keyClick(window->focusWidget(), Qt::Key_Escape);
        EXPECT_EQ(window->isVisible(), window == FMain);
        EXPECT_EQ(edit->text(), text);
    }
    std::vector<QString> after;
    for (const auto& drive : EnvCore()->Records().AxisParams)
        for (const sDeviceParam& p : drive)
            after.push_back(p.Value);
    EXPECT_EQ(after, values);
}
