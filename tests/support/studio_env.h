#pragma once
// The studio's 35 windows, created once for a test program with config.ini in a temporary
// folder, the main window shown (so the language switch has run, as at start-up), and
// destroyed at the end, as views of a studio core made before them. Register with
//   ::testing::AddGlobalTestEnvironment(new StudioWindowsEnv);
// Tests reach the core through EnvCore(); one that must not see what an earlier one left in
// the core calls RenewCore().
#include "platform/application.h"
#include "controller/core/studiocore.h"
#include "studio/windows/startup.h"
#include "studio/windows/tfmain.h"

#include <QApplication>
#include <QComboBox>
#include <QTest>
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
        Core() = std::make_unique<StudioCore>();
        Core()->Start();
        CreateStudioWindows(Core().get());
        FMain->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        DestroyStudioWindows();
        Core().reset();
    }
    // A fresh core with its transports, the windows its views. The one before goes first:
    // the COM transport's port object is the process's one.
    static StudioCore* RenewCore()
    {
        Core().reset();
        Core() = std::make_unique<StudioCore>();
        Core()->Start();
        AttachStudioCore(Core().get());
        return Core().get();
    }
    // The core the windows are views of now.
    static StudioCore* Current() { return Core().get(); }
    // Where config.ini of the test program lives.
    static QString Folder() { return ProgramFolder(); }

protected:
    // Test doubles that the windows' creation handlers pick up (HID backend, port list).
    virtual void BeforeCreate() {}

private:
    static std::unique_ptr<StudioCore>& Core()
    {
        static std::unique_ptr<StudioCore> core;
        return core;
    }
    std::unique_ptr<QTemporaryDir> dir_;
};

// The studio core of the test program's windows.
inline StudioCore* EnvCore() { return StudioWindowsEnv::Current(); }

// The language box back on English when a test that switched it ends, as the tests after it
// expect; the user's keys turn it.
struct EnglishAfter {
    QComboBox* box;
    ~EnglishAfter()
    {
        if (box->currentIndex() != 1)
            QTest::keyClick(box, Qt::Key_Down);
    }
};
