#include "tests/support/studio_env.h"

// Registered before main runs; gtest sets environments up before the first test.
static ::testing::Environment* const studioWindows = ::testing::AddGlobalTestEnvironment(new StudioWindowsEnv);
