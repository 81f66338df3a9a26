#include "tests/studio/windows/studio_fixture.h"

// Registered before main runs; gtest sets environments up before the first test.
static ::testing::Environment* const studioWindows = ::testing::AddGlobalTestEnvironment(new StudioWindowsEnv);
