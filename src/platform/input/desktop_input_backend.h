#pragma once
// Input from the desktop: keyboard, mouse and SDL game controllers, read from the window's
// platform events. Each Poll pumps the window (so input is fresh even when the input module runs
// before the render system) and hands over what arrived since the last poll; it also applies
// the cursor-lock wish (SDL relative mouse mode) and the full-screen wish when they change.
//
// Keyboard: letters by their lower-case code, digits, Space, Return, Escape, Tab, the arrows
// (273–276), Left Shift 304, Right Shift 303, Left Control 306, Right Control 305, F1–F12
// (282–293); key repeats are ignored. Mouse: buttons left/right/middle → 323/324/325; motion
// → "Mouse X" / "Mouse Y" deltas of 0.1 per pixel, up positive. Window focus → Focus events
// (the InputSystem releases every key on loss).
//
// Game controller (the first one plugged in drives the game; others are opened and ignored):
//   left stick      → "Horizontal" / "Vertical" (up positive), dead zone 0.2
//   right stick     → "Mouse X" / "Mouse Y" held values, 1.5 per full tilt, dead zone 0.2
//   A → Space (jump)        B → Left Control (crouch)   X → E         Y → F
//   left shoulder → Q       right shoulder → R          left stick click → Left Shift (run)
//   right stick click → C   Back → X                    Start → Escape
//   d-pad → arrow keys      right trigger → Mouse 0     left trigger → Mouse 1
// Triggers press past 0.5 and release below 0.3. Unplugging releases everything it held.

#include <array>
#include <optional>

#include "platform/input/input_backend.h"

union SDL_Event;
typedef struct _SDL_GameController SDL_GameController;

namespace dinosim {

class Window;

class DesktopInputBackend final : public InputBackend {
  public:
    static constexpr float kMouseAxisPerPixel = 0.1f;
    static constexpr float kStickDeadZone = 0.2f;
    static constexpr float kRightStickLookScale = 1.5f;

    // Listens to `window`, which must outlive this backend. A null window makes a backend fed
    // only through HandleEvent (tests, tools).
    explicit DesktopInputBackend(Window* window);
    ~DesktopInputBackend() override;
    DesktopInputBackend(const DesktopInputBackend&) = delete;
    DesktopInputBackend& operator=(const DesktopInputBackend&) = delete;

    void Poll(const InputPollContext& context, InputEvents& out) override;

    // With the mouse playing a finger of the on-screen controls (`--touch`), its buttons and
    // motion are left to them and the cursor is never locked.
    void SetMouseIsTouch(bool mouseIsTouch) { mouseIsTouch_ = mouseIsTouch; }

    // Translates one platform event into pending input events.
    void HandleEvent(const SDL_Event& event);

    // The game's code for an SDL key code, if the game has one.
    static std::optional<KeyCode> KeyFromSdl(int sdlKey);
    // The game's key for an SDL controller button, if mapped.
    static std::optional<KeyCode> KeyFromControllerButton(int button);

  private:
    void OpenController(int deviceIndex);
    void CloseController(int instanceId);
    void HandleAxis(int axis, float value);
    void Stick(InputAxis axis, float value, float scale);
    void Trigger(int index, KeyCode key, float value);
    void ReleaseControllerKeys();

    Window* window_;
    int listener_ = 0;
    InputEvents pending_;
    bool appliedCursorLock_ = false;
    bool appliedFullScreen_ = false;
    bool wishesKnown_ = false;
    bool mouseIsTouch_ = false;

    SDL_GameController* controller_ = nullptr;  // the one that drives the game
    int controllerId_ = -1;
    std::array<float, 4> stick_{};       // last values sent for Horizontal..Mouse Y
    std::array<bool, 2> triggerDown_{};  // left, right
    std::array<bool, 32> buttonDown_{};
};

}  // namespace dinosim
