#pragma once
// A source of input: the desktop (keyboard, mouse, game controller), on-screen touch controls, or a
// script. The InputSystem polls every backend once per frame, in the order they were added.
//
// A backend that owns a window reads the context's cursor-lock and full-screen wishes and applies
// them when they change; the others ignore them. A backend reports a lost window focus as a Focus
// event; once focus returns, a key counts as held only after a fresh KeyDown.

#include <span>

#include "platform/input/input_event.h"

namespace dinosim {

struct InputPollContext {
    double realTime = 0.0;  // seconds of real time, as passed to BeginFrame
    double gameTime = 0.0;  // seconds of game time (frozen while the time scale is 0)
    bool cursorLocked = false;
    bool fullScreen = false;
};

class InputBackend {
  public:
    virtual ~InputBackend() = default;

    // Appends to `out` the events since the previous poll, oldest first.
    virtual void Poll(const InputPollContext& context, InputEvents& out) = 0;
    // Finger events that reached the registry last frame (scripts, tests), before this
    // frame's Poll; only the on-screen controls read them.
    virtual void OnFingers(std::span<const InputEvent> fingers) { (void)fingers; }
};

}  // namespace dinosim
