#pragma once
// The studio's 35 windows, created once for a test program with config.ini in a temporary
// folder, the main window shown (so the language switch has run, as at start-up), and
// destroyed at the end. Register with
//   ::testing::AddGlobalTestEnvironment(new StudioWindowsEnv);
#include "platform/application.h"
#include "studio/windows/startup.h"
#include "studio/windows/tfmain.h"

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

class StudioWindowsEnv : public ::testing::Environment {
public:
    void SetUp() override
    {
        dir_ = std::make_unique<QTemporaryDir>();
        SetProgramFolder(dir_->path());
        QApplication::setApplicationName(QStringLiteral("TQ5271-PC"));
        BeforeCreate();
        CreateStudioWindows();
        FMain->show();
        QApplication::processEvents();
    }
    void TearDown() override { DestroyStudioWindows(); }
    // Where config.ini of the test program lives.
    static QString Folder() { return ProgramFolder(); }

protected:
    // Test doubles that the windows' creation handlers pick up (HID backend, port list).
    virtual void BeforeCreate() {}

private:
    std::unique_ptr<QTemporaryDir> dir_;
};
