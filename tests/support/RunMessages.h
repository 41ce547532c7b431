// Running the program's message queue in a test whose clocks the test moves.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

#include "platform/ui/MessageQueue.h"

namespace kvtest {

// Handles the program's messages one at a time, asking done after each, so that a test sees every
// state the program passes through even when notices arrive together (a loaded machine); idle runs
// whenever the queue is empty (the test moves its clocks there). Until done or 30 s have passed;
// whether done.
inline bool RunMessagesUntil(const std::function<bool()>& done, const std::function<void()>& idle) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done() && std::chrono::steady_clock::now() < limit) {
        MSG msg;
        if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (!AfxPreTranslateMessage(&msg)) {
                TranslateMessage(&msg);
                DispatchMessage(&msg);
            }
            continue;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        idle();
    }
    return done();
}

}  // namespace kvtest
