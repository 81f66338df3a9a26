#pragma once
#include <functional>

// Steps of the dispatcher that tests watch: the reply handed to the upload window, and the
// end of a command's acknowledgement wait.
enum class DispatchStep { UploadHandOff, AckWaitEnded };
extern std::function<void(DispatchStep)> DispatchObserver;
