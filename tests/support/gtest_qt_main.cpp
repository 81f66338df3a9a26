#include "platform/application.h"
#include "platform/msgbox.h"

#include <QLocale>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    ::testing::InitGoogleTest(&argc, argv);
    TApplication app(argc, argv);
    // A box that no test expects fails the test at once with its text, instead of waiting
    // for a click that never comes. Tests that expect boxes answer them with hooks of their own.
    SetMessageBoxHook([](const MessageBoxRequest& r) {
        ADD_FAILURE() << "unexpected message box \"" << r.caption.toStdString() << "\": " << r.text.toStdString();
        return r.buttons() == MB_OK ? IDOK : IDCANCEL;
    });
    return RUN_ALL_TESTS();
}
