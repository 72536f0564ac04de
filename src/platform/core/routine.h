#pragma once
// Deferred routines as C++20 coroutines, and delayed calls. A routine is a function returning
// `Routine` that suspends with
//     co_await WaitSeconds(2);          // game time (frozen while the time scale is 0)
//     co_await WaitSecondsRealtime(1);  // real time
//     co_await NextFrame{};
//     co_await WaitUntil([&] { return ready; });
//     co_await OtherRoutine();          // runs the other routine to its end first
// Routines are started by a component (Component::StartRoutine) and stop with it. A wait
// never resumes in the frame it began; due routines resume in stage 3 of the frame, after
// Update.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/object_registry.h"

namespace dinosim {

using RoutineId = std::uint64_t;

class Routine {
  public:
    struct Wait {
        enum class Kind { None, GameTime, RealTime, Frames, Predicate, Child };
        Kind kind = Kind::None;
        double until = 0;
        std::uint64_t afterFrame = 0;
        std::function<bool()> predicate;
    };

    struct promise_type {
        Wait wait;
        std::coroutine_handle<promise_type> child;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    ~Routine();

    bool Valid() const { return static_cast<bool>(handle_); }
    bool Done() const { return !handle_ || handle_.done(); }
    Handle handle() const { return handle_; }

    // Awaiting a routine from another runs it to its end before the outer one goes on.
    struct ChildAwaiter;
    ChildAwaiter operator co_await() &&;

  private:
    explicit Routine(Handle h) : handle_(h) {}
    Handle handle_;
};

struct Routine::ChildAwaiter {
    Routine child;
    bool await_ready() const noexcept { return child.Done(); }
    bool await_suspend(Handle parent);
    void await_resume() noexcept {}
};
inline Routine::ChildAwaiter Routine::operator co_await() && {
    return ChildAwaiter{std::move(*this)};
}

// Awaitables.
struct WaitSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};
struct WaitSecondsRealtime {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};
struct WaitUntil {
    std::function<bool()> predicate;
    bool await_ready() const { return predicate && predicate(); }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

// Runs routines and delayed calls for the engine. Owners are weak: an entry whose owner is
// gone is dropped without running.
class RoutineScheduler {
  public:
    RoutineScheduler();
    ~RoutineScheduler();

    // Owner may be a null handle (engine-level routine, never stopped by an owner).
    RoutineId Start(Handle owner, Routine routine);
    RoutineId Invoke(Handle owner, std::function<void()> fn, double delaySeconds, bool realTime);
    void Stop(RoutineId id);
    void StopOwner(Handle owner);
    bool IsRunning(RoutineId id) const;
    std::size_t Count() const;

    // Stage 3 of the frame.
    void Tick();

  private:
    struct Entry;
    bool OwnerAlive(const Entry& e) const;
    void EraseStopped();

    std::vector<std::unique_ptr<Entry>> entries_;
    RoutineId nextId_ = 1;
    int busy_ = 0;  // >0 while a routine or call runs: stops only mark, erasing waits
};

}  // namespace dinosim
