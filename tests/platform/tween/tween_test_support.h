#pragma once
// Test helpers for the tween engine: a value with a getter and a setter that counts writes,
// and a clock that advances a manager in fixed steps.

#include <functional>
#include <string>
#include <vector>

#include "platform/tween/tween_manager.h"

namespace dinosim::test {

template <class T>
struct Target {
    T value{};
    int writes = 0;

    std::function<T()> Get() {
        return [this] { return value; };
    }
    std::function<void(const T&)> Set() {
        return [this](const T& v) {
            value = v;
            ++writes;
        };
    }
};

// Game time only (real time follows it), in equal steps, keeping the total.
struct Clock {
    TweenManager& tweens;
    double now = 0;

    // `now` is already the frame's time while its callbacks run.
    void Step(double dt) {
        now += dt;
        tweens.Advance(dt, dt);
    }
    // Steps of `dt` until `until` (within rounding).
    void RunTo(double until, double dt) {
        while (now < until - 1e-9) Step(std::min(dt, until - now));
    }
};

}  // namespace dinosim::test
