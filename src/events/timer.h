#pragma once
// A plain countdown record; its owner starts, advances and clears it.

#include <functional>

namespace dinosim {

struct Timer {
    Timer() = default;
    Timer(float duration, std::function<void()> callback)
        : targetTime(duration), onComplete(std::move(callback)) {}

    void Start() {
        currentTime = 0;
        isRunning = true;
    }
    void Reset() {
        currentTime = 0;
        isRunning = false;
    }

    float targetTime = 0;
    float currentTime = 0;
    bool isRunning = false;
    std::function<void()> onComplete;
};

}  // namespace dinosim
