#pragma once
// The tester's main and settings windows as the program creates them, for window tests.
#include "common/userlocale.h"
#include "platform/application.h"
#include "tester/tfcomsettings.h"
#include "tester/tfmain.h"

#include <QString>
#include <memory>

// Creates both windows, with `folder` as the program folder and the C locale; not shown yet.
inline std::unique_ptr<tester::TFMain> CreateTesterWindows(const QString& folder)
{
    SetUserLocale(QLocale::c());
    SetProgramFolder(folder);
    auto main = std::make_unique<tester::TFMain>();
    tester::FMain = main.get();
    main->Create();
    tester::FComSettings = new tester::TFComSettings(main.get());
    return main;
}
