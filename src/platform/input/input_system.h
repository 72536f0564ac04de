#pragma once
// The InputSystem turns backend events into what game code reads each frame: keys held, pressed
// this frame and released this frame; the named axes; the cursor-lock and full-screen wishes.
// Game code reads it through the static-style facade in "platform/input/input.h".
//
// Frames. The loop calls BeginFrame once per rendered frame, first thing. BeginFrame applies, in
// order: releases held back from the previous frame, events queued with Inject/SetFocus, then each
// backend's events. Everything else only reads, so all game code in a frame sees the same input.
//
// Taps are never lost. A press always reads as held and "down" for the frame it lands in; a release
// that arrives in that same frame is held back and reads as "up" in the next frame. A key already
// held that goes up and down again within one frame reads as both up and down, and still held.
//
// Axes. "Horizontal" and "Vertical" come from keys (D/right arrow minus A/left arrow; W/up arrow
// minus S/down arrow) and from AxisValue events (sticks, scripts); whichever source is larger in
// magnitude wins. GetAxisRaw gives the keys as -1/0/1; GetAxis eases the key part towards its
// target at 3 units per second of game time (and back to 0 at 3 per second, snapping to 0 when the
// direction reverses). Easing runs on game time, not real time, so a scripted run reads the same
// axis values on every machine. "Mouse X" and "Mouse Y" are the held AxisValue plus this frame's
// AxisDelta events; GetAxis and GetAxisRaw agree on them. Non-finite values are ignored and
// keyboard-style values are clamped to [-1, 1].
//
// Fingers. Finger events (from scripts or Inject) are handed to every backend's OnFingers at
// the next BeginFrame, before the backends are polled; the on-screen controls turn them into
// axes and keys like real touches.
//
// Focus. Losing focus releases every held key (reported as up), zeroes the axes, and ignores every
// event but a focus gain until focus returns.
//
// InputSystem::Instance() is the engine's input registry, the one the facade reads; the class can
// also be constructed on its own (tests, tools).

#include <array>
#include <concepts>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/input_backend.h"
#include "platform/input/input_event.h"

namespace dinosim {

class InputSystem {
  public:
    static InputSystem& Instance();

    InputSystem();
    ~InputSystem();
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    // Takes ownership; returns the backend for its owner's later use, or nullptr for a null one.
    template <std::derived_from<InputBackend> T>
    T* AddBackend(std::unique_ptr<T> backend) {
        T* raw = backend.get();
        if (raw) backends_.push_back(std::move(backend));
        return raw;
    }
    // Returns false when `backend` is not one of ours.
    bool RemoveBackend(const InputBackend* backend);
    void ClearBackends();

    // Back to a fresh state: no backends, nothing held or queued, focused, cursor free, windowed,
    // unknown-axis warnings forgotten.
    void Reset();

    // Stage 1 of the frame: samples every backend and moves to a new frame of input.
    void BeginFrame(double realTimeSeconds, double gameTimeSeconds);

    // Drive input without a backend (tests, bots, debug tools): queued, applied at the next
    // BeginFrame before backend events.
    void Inject(const InputEvent& event);
    void InjectKey(KeyCode key, bool down) {
        Inject(down ? InputEvent::Down(key) : InputEvent::Up(key));
    }
    void SetAxis(InputAxis axis, float value) { Inject(InputEvent::Axis(axis, value)); }

    // The game's focus (window focus, pause). Applied at the next BeginFrame, like any event.
    void SetFocus(bool focused) { Inject(InputEvent::Focus(focused)); }
    bool HasFocus() const { return focused_; }

    // Unknown names return 0 and log one warning per name.
    float GetAxis(std::string_view name) const;
    float GetAxisRaw(std::string_view name) const;
    float GetAxis(InputAxis axis) const;
    float GetAxisRaw(InputAxis axis) const;

    bool GetKey(KeyCode key) const;
    bool GetKeyDown(KeyCode key) const;
    bool GetKeyUp(KeyCode key) const;
    // Buttons 0..2 (left, right, middle); any other button reads false.
    bool GetMouseButton(int button) const;
    bool GetMouseButtonDown(int button) const;
    bool GetMouseButtonUp(int button) const;

    // Wishes the window-owning backend applies; stored here so game code never talks to it.
    void SetCursorLocked(bool locked) { cursorLocked_ = locked; }
    bool CursorLocked() const { return cursorLocked_; }
    void SetFullScreen(bool fullScreen) { fullScreen_ = fullScreen; }
    bool FullScreen() const { return fullScreen_; }

  private:
    void Apply(const InputEvent& event);
    void Press(KeyCode key);
    void Release(KeyCode key);
    void LoseFocus();
    void EaseKeyAxes(double dt);
    float KeyAxisTarget(InputAxis axis) const;
    std::optional<InputAxis> AxisOrWarn(std::string_view name) const;

    std::vector<std::unique_ptr<InputBackend>> backends_;
    InputEvents queued_;
    InputEvents polled_;
    InputEvents fingers_;  // for the backends' OnFingers at the next frame

    // Few keys are down at once, so flat lists beat sets; they keep their capacity across frames.
    std::vector<KeyCode> held_;
    std::vector<KeyCode> pressed_;
    std::vector<KeyCode> released_;
    std::vector<KeyCode> releaseNextFrame_;

    std::array<float, kInputAxisCount> axisValue_{};  // last AxisValue per axis
    std::array<float, kInputAxisCount> axisDelta_{};  // this frame's AxisDelta sum per axis
    std::array<float, kInputAxisCount> keyEased_{};   // eased key part of keyboard-style axes

    bool focused_ = true;
    bool cursorLocked_ = false;
    bool fullScreen_ = false;
    bool hasFrame_ = false;
    double lastGameTime_ = 0.0;

    mutable std::set<std::string, std::less<>> warnedAxes_;
};

}  // namespace dinosim
