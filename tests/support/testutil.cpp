/*
 * Hooks message boxes for as long as a recorder lives.
 */
#include "tests/support/testutil.h"

MessageBoxRecorder::MessageBoxRecorder(int a)
    : answer(a)
{
    previous_ = SetMessageBoxHook([this](const MessageBoxRequest& r) {
        boxes.push_back(r);
        // Read at each call, so changing it affects later boxes.
        return answer;
    });
}

MessageBoxRecorder::~MessageBoxRecorder() { SetMessageBoxHook(previous_); }
