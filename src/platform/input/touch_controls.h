#pragma once
// On-screen touch controls: a virtual stick for "Horizontal" / "Vertical", a look area for
// "Mouse X" / "Mouse Y", and buttons mapped onto the game's key codes (run, attack, crouch,
// jump, idle, eat/drink, sleep, invert). Fingers come from SDL touch events, from the mouse
// when `mouseAsFinger` is on (desktop testing, `--touch`), and from finger events that reach
// the input registry (scripts, tests); all three feed the same layout, so the game reads the
// same axes and keys whichever way the controls were touched.
//
// Positions are normalised to the screen: x 0..1 left to right, y 0..1 top to bottom.
//  - stick: a finger that lands in the stick zone (lower left) anchors the stick where it
//    landed; dragging up to kStickRadius (in screen heights) away pushes it fully;
//  - buttons: held while a finger that landed on them stays down (a finger sliding off keeps
//    holding it, as on-screen buttons do);
//  - look area: any other finger; its motion adds kLookPerPixel per pixel to the look axes
//    (up positive), like mouse motion.
// Draw() paints the controls with their pressed states through the immediate-mode GUI; a
// TouchControlsOverlay component calls it every GUI pass.

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/gui/gui_rect.h"
#include "platform/input/input_backend.h"

union SDL_Event;

namespace dinosim {

class Window;

class TouchControlsBackend final : public InputBackend {
  public:
    static constexpr float kStickRadius = 0.12f;  // in screen heights
    static constexpr float kLookPerPixel = 0.1f;

    struct Button {
        std::string_view label;
        KeyCode key;
        GuiRect area;  // normalised
    };

    // Listens to `window` (null: fed only by HandleEvent and finger events).
    TouchControlsBackend(Window* window, bool mouseAsFinger);
    ~TouchControlsBackend() override;
    TouchControlsBackend(const TouchControlsBackend&) = delete;
    TouchControlsBackend& operator=(const TouchControlsBackend&) = delete;

    void Poll(const InputPollContext& context, InputEvents& out) override;
    void OnFingers(std::span<const InputEvent> fingers) override;
    void HandleEvent(const SDL_Event& event);

    // The screen the normalised layout lies on (the window's drawable size when there is one).
    void SetScreenSize(Vec2 pixels) { screen_ = pixels; }
    Vec2 screenSize() const;

    static const std::array<Button, 8>& Buttons();
    static GuiRect StickZone();
    bool IsPressed(KeyCode key) const;
    // The stick's value, and where it is anchored (normalised) while a finger holds it.
    Vec2 stick() const { return stickValue_; }
    std::optional<Vec2> stickAnchor() const;

    // Drawn from the start with the mouse as a finger, else once a finger has touched.
    bool shown() const { return shown_; }
    void Draw() const;

  private:
    enum class Role { None, Stick, Button, Look };
    struct Finger {
        int id = 0;
        Role role = Role::None;
        int button = -1;
        Vec2 last{0};
    };
    void Down(int id, Vec2 at);
    void Move(int id, Vec2 at);
    void Up(int id);
    Finger* Find(int id);
    void SetStick(Vec2 value);

    Window* window_;
    bool mouseAsFinger_;
    int listener_ = 0;
    Vec2 screen_{1280, 720};
    std::vector<Finger> fingers_;
    std::array<int, 8> holders_{};  // fingers holding each button
    Vec2 stickAnchor_{0};
    Vec2 stickValue_{0};
    bool stickHeld_ = false;
    bool shown_ = false;
    InputEvents pending_;
};

// Paints a TouchControlsBackend every GUI pass; lives on a node that survives scene loads.
class TouchControlsOverlay final : public Component {
  public:
    const TouchControlsBackend* controls = nullptr;  // owned by the input registry
    void OnGUI() override {
        if (controls) controls->Draw();
    }
};

}  // namespace dinosim
