#pragma once
#include <functional>

// Tests see each end of a command's acknowledgement wait that the dispatcher asks for.
extern std::function<void()> AckWaitEndObserver;
