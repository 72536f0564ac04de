/*
 * Turns fingers, whether from SDL, the mouse or scripted events, into key and axis events for an
 * on-screen stick, a set of buttons and a look area. A finger gets its role when it lands and
 * keeps it until it lifts. Down, Move and Up update the shared finger, button and stick state and
 * append to a pending queue, which Poll hands over after pumping the window. Draw shows that same
 * state. Positions are fractions of the screen, with y running down.
 */
#include "platform/input/touch_controls.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/gui/gui.h"
#include "platform/window/window.h"

namespace dinosim {

namespace {

constexpr int kMouseFinger = -1;  // the id the mouse plays under --touch
// Where the stick is drawn while no finger holds it; the point lies inside StickZone.
constexpr Vec2 kStickRest{0.14f, 0.76f};

bool Inside(const GuiRect& r, Vec2 p) {
    return p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height;
}

GuiRect ToPixels(const GuiRect& r, Vec2 screen) {
    return {r.x * screen.x, r.y * screen.y, r.width * screen.x, r.height * screen.y};
}

}  // namespace

// Without a window nothing is listened to, and fingers arrive only through OnFingers. The callback
// captures `this`, so the object must stay at one address while connected, and the window must
// outlive it because the destructor disconnects through it.
TouchControlsBackend::TouchControlsBackend(Window* window, bool mouseAsFinger)
    : window_(window), mouseAsFinger_(mouseAsFinger), shown_(mouseAsFinger) {
    if (window_) {
        listener_ = window_->onEvent.Connect([this](const SDL_Event& e) { HandleEvent(e); });
    }
}

TouchControlsBackend::~TouchControlsBackend() {
    if (window_) window_->onEvent.Disconnect(listener_);
}

const std::array<TouchControlsBackend::Button, 8>& TouchControlsBackend::Buttons() {
    constexpr float w = 0.075f, h = 0.13f;
    constexpr float x0 = 0.60f, dx = 0.085f, y0 = 0.55f, y1 = 0.71f;
    static const std::array<Button, 8> buttons = {{
        {"Run", KeyCode::LeftShift, {x0, y0, w, h}},
        {"Attack", KeyCode::Mouse0, {x0 + dx, y0, w, h}},
        {"Crouch", KeyCode::LeftControl, {x0 + 2 * dx, y0, w, h}},
        {"Jump", KeyCode::Space, {x0 + 3 * dx, y0, w, h}},
        {"Idle", KeyCode::E, {x0, y1, w, h}},
        {"Eat/Drink", KeyCode::F, {x0 + dx, y1, w, h}},
        {"Sleep", KeyCode::Q, {x0 + 2 * dx, y1, w, h}},
        {"Invert", KeyCode::R, {x0 + 3 * dx, y1, w, h}},
    }};
    return buttons;
}

// The left 35% of the screen, from 45% down to the bottom edge. The buttons start at x 0.60, clear
// of it.
GuiRect TouchControlsBackend::StickZone() {
    return {0.0f, 0.45f, 0.35f, 0.55f};
}

// The stored screen_ is used when there is no window or its width is not positive.
Vec2 TouchControlsBackend::screenSize() const {
    if (window_ && window_->width() > 0) {
        return {static_cast<float>(window_->width()), static_cast<float>(window_->height())};
    }
    return screen_;
}

bool TouchControlsBackend::IsPressed(KeyCode key) const {
    const auto& buttons = Buttons();
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        if (buttons[i].key == key) return holders_[i] > 0;
    }
    return false;
}

std::optional<Vec2> TouchControlsBackend::stickAnchor() const {
    if (!stickHeld_) return std::nullopt;
    return stickAnchor_;
}

void TouchControlsBackend::HandleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_FINGERDOWN:
            Down(static_cast<int>(e.tfinger.fingerId), {e.tfinger.x, e.tfinger.y});
            return;
        case SDL_FINGERMOTION:
            Move(static_cast<int>(e.tfinger.fingerId), {e.tfinger.x, e.tfinger.y});
            return;
        case SDL_FINGERUP:
            Up(static_cast<int>(e.tfinger.fingerId));
            return;
        default:
            break;
    }
    if (!mouseAsFinger_) return;
    // SDL also reports touches as mouse events; those are fingers already.
    const auto normalised = [&](int x, int y, Uint32 windowId) {
        // SDL gives finger positions as fractions already, but mouse positions in window
        // coordinates. An x of 400 in a window 800 wide becomes 0.5. If the window isn't found the
        // size stays 0, and the result is 0 rather than a division by zero.
        int w = 0, h = 0;
        if (SDL_Window* sdl = SDL_GetWindowFromID(windowId)) SDL_GetWindowSize(sdl, &w, &h);
        return Vec2(w > 0 ? float(x) / float(w) : 0, h > 0 ? float(y) / float(h) : 0);
    };
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                Down(kMouseFinger, normalised(e.button.x, e.button.y, e.button.windowID));
            return;
        case SDL_MOUSEMOTION:
            // The mouse finger exists only between a left press and its release, so plain hovering
            // is ignored.
            if (e.motion.which != SDL_TOUCH_MOUSEID && Find(kMouseFinger))
                Move(kMouseFinger, normalised(e.motion.x, e.motion.y, e.motion.windowID));
            return;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                Up(kMouseFinger);
            return;
        default:
            return;
    }
}

void TouchControlsBackend::OnFingers(std::span<const InputEvent> fingers) {
    for (const InputEvent& f : fingers) {
        switch (f.type) {
            case InputEvent::Type::FingerDown:
                Down(f.finger, f.position);
                break;
            case InputEvent::Type::FingerMove:
                Move(f.finger, f.position);
                break;
            case InputEvent::Type::FingerUp:
                Up(f.finger);
                break;
            default:
                break;
        }
    }
}

// The pointer leads into fingers_, so adding or removing a finger makes it invalid.
TouchControlsBackend::Finger* TouchControlsBackend::Find(int id) {
    const auto it = std::find_if(fingers_.begin(), fingers_.end(),
                                 [id](const Finger& f) { return f.id == id; });
    return it == fingers_.end() ? nullptr : &*it;
}

void TouchControlsBackend::Down(int id, Vec2 at) {
    shown_ = true;
    if (Find(id)) Up(id);  // a lost release: start over
    // A finger starts as a look finger with no button; the tests below may give it another role,
    // buttons before the stick.
    Finger finger{id, Role::Look, -1, at};
    const auto& buttons = Buttons();
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        if (!Inside(buttons[i].area, at)) continue;
        finger.role = Role::Button;
        finger.button = static_cast<int>(i);
        // Only the first finger on a button sends the press. With two fingers the count goes 0, 1,
        // 2 and back, and the release is sent only when Up brings it to 0 again.
        if (holders_[i]++ == 0) pending_.push_back(InputEvent::Down(buttons[i].key));
        break;
    }
    // One finger at a time owns the stick; a second one landing in the zone looks around instead.
    if (finger.role == Role::Look && !stickHeld_ && Inside(StickZone(), at)) {
        finger.role = Role::Stick;
        stickHeld_ = true;
        // The stick centres itself where the finger lands, so touching down alone gives no push.
        stickAnchor_ = at;
        SetStick(Vec2(0));
    }
    fingers_.push_back(finger);
}

void TouchControlsBackend::Move(int id, Vec2 at) {
    Finger* finger = Find(id);
    if (!finger) return;
    const Vec2 screen = screenSize();
    if (finger->role == Role::Stick) {
        // Offsets in screen heights, so the stick is round on any screen; up is positive.
        Vec2 offset{(at.x - stickAnchor_.x) * screen.x / screen.y, -(at.y - stickAnchor_.y)};
        // On a 1600 by 800 screen an x move of 0.05 is 0.05 * 1600 / 800 = 0.1 screen heights.
        // Dividing by the radius makes the rim length 1.
        offset /= kStickRadius;
        const float length = std::sqrt(offset.x * offset.x + offset.y * offset.y);
        // Beyond the rim the length is cut to 1 and the direction kept: (3, 4) has length 5 and
        // becomes (0.6, 0.8).
        if (length > 1) offset /= length;
        SetStick(offset);
    } else if (finger->role == Role::Look) {
        // Measured from the finger's previous position and scaled to pixels, so equal pixel
        // distances turn equally in x and y. Each move queues its own delta.
        const float dx = (at.x - finger->last.x) * screen.x * kLookPerPixel;
        const float dy = -(at.y - finger->last.y) * screen.y * kLookPerPixel;
        if (dx != 0) pending_.push_back(InputEvent::AxisDelta(InputAxis::MouseX, dx));
        if (dy != 0) pending_.push_back(InputEvent::AxisDelta(InputAxis::MouseY, dy));
    }
    // Updated last, since the look deltas need the old position. For a button finger this is all a
    // move does: sliding off the button keeps it held.
    finger->last = at;
}

void TouchControlsBackend::Up(int id) {
    Finger* finger = Find(id);
    if (!finger) return;
    if (finger->role == Role::Button) {
        const auto i = static_cast<std::size_t>(finger->button);
        if (--holders_[i] == 0) pending_.push_back(InputEvent::Up(Buttons()[i].key));
    } else if (finger->role == Role::Stick) {
        stickHeld_ = false;
        // An axis holds its value until changed, so letting go must send the zeros itself.
        SetStick(Vec2(0));
    }
    // The pointer difference gives the finger's index. `finger` is invalid after the erase, so
    // this comes last.
    fingers_.erase(fingers_.begin() + (finger - fingers_.data()));
}

// Queues only the components that changed: going from (0.5, 0) to (0.5, 0.3) sends Vertical alone.
// The stored value also places the knob in Draw.
void TouchControlsBackend::SetStick(Vec2 value) {
    if (value == stickValue_) return;
    if (value.x != stickValue_.x)
        pending_.push_back(InputEvent::Axis(InputAxis::Horizontal, value.x));
    if (value.y != stickValue_.y)
        pending_.push_back(InputEvent::Axis(InputAxis::Vertical, value.y));
    stickValue_ = value;
}

void TouchControlsBackend::Poll(const InputPollContext&, InputEvents& out) {
    // Pumping comes first because the window's events fill pending_ through HandleEvent; copying
    // first would deliver them a poll late.
    if (window_) window_->PumpEvents();
    out.insert(out.end(), pending_.begin(), pending_.end());
    pending_.clear();
}

void TouchControlsBackend::Draw() const {
    if (!shown_) return;
    const Vec2 screen = screenSize();
    const Color idle{1, 1, 1, 0.25f}, pressed{1, 0.85f, 0.2f, 0.6f};
    // The stick: its base where it is anchored (or at rest), its knob where it is pushed.
    const Vec2 centre = stickHeld_ ? stickAnchor_ : kStickRest;
    // The radius is a fraction of the screen height, as in Move, so the drawn rim is where the
    // push reaches 1.
    const float r = kStickRadius * screen.y;
    const Vec2 c{centre.x * screen.x, centre.y * screen.y};
    GUI::DrawRect({c.x - r, c.y - r, 2 * r, 2 * r}, stickHeld_ ? pressed : idle, r);
    // Stick values are positive upwards while screen y runs down, hence the minus.
    const Vec2 knob{c.x + stickValue_.x * r, c.y - stickValue_.y * r};
    const float k = r * 0.45f;
    GUI::DrawRect({knob.x - k, knob.y - k, 2 * k, 2 * k}, {1, 1, 1, 0.55f}, k);

    const auto& buttons = Buttons();
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const GuiRect area = ToPixels(buttons[i].area, screen);
        GUI::DrawRect(area, holders_[i] > 0 ? pressed : idle, 8);
        GUI::Label({area.x + 6, area.y + area.height / 2 - 9, area.width - 8, 20},
                   buttons[i].label);
    }
}

}  // namespace dinosim
