/*
 * Collects events from backends and from Inject and turns them into one steady picture of keys and
 * axes per frame. BeginFrame does the changing: it clears the per-frame lists, feeds events
 * through Apply in a fixed order, and finally eases the key-driven axes. Apply drops everything
 * but focus changes while unfocused and sends key events to Press and Release, which keep the
 * held, pressed and released lists consistent. The getters only combine that state, so BeginFrame
 * has to run before they show a new frame's input.
 */
#include "platform/input/input_system.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"

namespace dinosim {

namespace {

// How fast the eased key part of a keyboard-style axis moves, in units per second of game time.
constexpr float kKeyAxisSensitivity = 3.0f;  // towards a held direction
// At 3 per second, full deflection takes a third of a second to fade; a frame of 1/60 s moves the
// value by 0.05.
constexpr float kKeyAxisGravity = 3.0f;      // back to rest once the keys are released

bool Contains(const std::vector<KeyCode>& keys, KeyCode key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

void Erase(std::vector<KeyCode>& keys, KeyCode key) {
    keys.erase(std::remove(keys.begin(), keys.end(), key), keys.end());
}

float MoveTowards(float current, float target, float maxStep) {
    if (std::abs(target - current) <= maxStep) return target;
    return current + (target > current ? maxStep : -maxStep);
}

// Of two sources driving one axis, the one pushed further wins.
float Stronger(float a, float b) {
    // On a tie the first argument wins, so with keys at 1 and a stick at -1 the keys decide.
    return std::abs(b) > std::abs(a) ? b : a;
}

std::size_t Index(InputAxis axis) {
    return static_cast<std::size_t>(axis);
}

}  // namespace

InputSystem& InputSystem::Instance() {
    static InputSystem instance;
    return instance;
}

InputSystem::InputSystem() = default;
InputSystem::~InputSystem() = default;

bool InputSystem::RemoveBackend(const InputBackend* backend) {
    auto it = std::find_if(backends_.begin(), backends_.end(),
                           [backend](const auto& owned) { return owned.get() == backend; });
    if (it == backends_.end()) return false;
    // Erasing destroys the backend, so pointers to it, such as the one AddBackend returned, are
    // dangling afterwards.
    backends_.erase(it);
    return true;
}

void InputSystem::ClearBackends() {
    backends_.clear();
}

void InputSystem::Reset() {
    backends_.clear();
    queued_.clear();
    polled_.clear();
    fingers_.clear();
    held_.clear();
    pressed_.clear();
    released_.clear();
    releaseNextFrame_.clear();
    axisValue_.fill(0.0f);
    axisDelta_.fill(0.0f);
    keyEased_.fill(0.0f);
    focused_ = true;
    cursorLocked_ = false;
    fullScreen_ = false;
    // Makes the next BeginFrame ease by zero time instead of by the distance from an old clock.
    hasFrame_ = false;
    lastGameTime_ = 0.0;
    warnedAxes_.clear();
}

void InputSystem::BeginFrame(double realTimeSeconds, double gameTimeSeconds) {
    pressed_.clear();
    released_.clear();
    axisDelta_.fill(0.0f);

    // These go before any new event, so a key tapped last frame and pressed again now has left
    // held_ and counts as a fresh press.
    for (KeyCode key : releaseNextFrame_) {
        Erase(held_, key);
        released_.push_back(key);
    }
    releaseNextFrame_.clear();

    for (const InputEvent& event : queued_) Apply(event);
    queued_.clear();

    // Holds finger events queued for this frame plus those the backends polled last frame. They
    // are moved out first, so the list is empty again before this frame's polls add to it.
    if (!fingers_.empty()) {
        const InputEvents fingers = std::move(fingers_);
        fingers_.clear();
        for (const auto& backend : backends_) backend->OnFingers(fingers);
    }

    const InputPollContext context{realTimeSeconds, gameTimeSeconds, cursorLocked_, fullScreen_};
    for (const auto& backend : backends_) {
        // The buffer is shared by all backends; without clearing it, one backend's events would be
        // applied again after the next one's poll.
        polled_.clear();
        backend->Poll(context, polled_);
        for (const InputEvent& event : polled_) Apply(event);
    }

    // A game clock that stands still or jumps back (a scene reload) eases nothing.
    const double dt = hasFrame_ ? std::max(0.0, gameTimeSeconds - lastGameTime_) : 0.0;
    // Runs after all events so that the easing already follows keys pressed in this frame.
    EaseKeyAxes(dt);
    lastGameTime_ = gameTimeSeconds;
    hasFrame_ = true;
}

void InputSystem::Inject(const InputEvent& event) {
    queued_.push_back(event);
}

void InputSystem::Apply(const InputEvent& event) {
    // Handled ahead of the focus check below, which would otherwise swallow the event that brings
    // focus back.
    if (event.type == InputEvent::Type::Focus) {
        if (!event.focused && focused_) LoseFocus();
        focused_ = event.focused;
        return;
    }
    if (!focused_) return;
    if (event.IsFinger()) {
        fingers_.push_back(event);
        return;
    }

    switch (event.type) {
        case InputEvent::Type::KeyDown:
            Press(event.key);
            break;
        case InputEvent::Type::KeyUp:
            Release(event.key);
            break;
        case InputEvent::Type::AxisValue:
            // The value is held across frames, so a NaN let in here would keep spoiling the axis
            // until replaced.
            if (!std::isfinite(event.value)) break;
            axisValue_[Index(event.axis)] =
                IsKeyboardAxis(event.axis) ? std::clamp(event.value, -1.0f, 1.0f) : event.value;
            break;
        case InputEvent::Type::AxisDelta:
            if (std::isfinite(event.value)) axisDelta_[Index(event.axis)] += event.value;
            break;
        default:
            break;
    }
}

void InputSystem::Press(KeyCode key) {
    if (Contains(releaseNextFrame_, key)) {
        // Down, up and down again within one frame: it simply stays held.
        Erase(releaseNextFrame_, key);
        return;
    }
    if (Contains(held_, key)) return;  // key repeat
    held_.push_back(key);
    pressed_.push_back(key);
}

void InputSystem::Release(KeyCode key) {
    // The second test stops a repeated KeyUp from queueing the same key twice for the next frame.
    if (!Contains(held_, key) || Contains(releaseNextFrame_, key)) return;
    if (Contains(pressed_, key)) {
        // Pressed this frame: let game code see it held for one frame first.
        releaseNextFrame_.push_back(key);
        return;
    }
    Erase(held_, key);
    released_.push_back(key);
}

// A key pressed in this very frame still takes the held-back path in Release: it reads as held now
// and as up in the next frame, even without focus.
void InputSystem::LoseFocus() {
    // Release walks a copy: releasing edits held_.
    const std::vector<KeyCode> held = held_;
    for (KeyCode key : held) Release(key);
    axisValue_.fill(0.0f);
    axisDelta_.fill(0.0f);
    keyEased_.fill(0.0f);
}

// Two keys for the same direction count once, and opposite directions cancel: D with the right
// arrow gives 1, D with A gives 0.
float InputSystem::KeyAxisTarget(InputAxis axis) const {
    auto pushed = [this](KeyCode a, KeyCode b) { return GetKey(a) || GetKey(b) ? 1.0f : 0.0f; };
    switch (axis) {
        case InputAxis::Horizontal:
            return pushed(KeyCode::D, KeyCode::RightArrow) - pushed(KeyCode::A, KeyCode::LeftArrow);
        case InputAxis::Vertical:
            return pushed(KeyCode::W, KeyCode::UpArrow) - pushed(KeyCode::S, KeyCode::DownArrow);
        default:
            return 0.0f;
    }
}

// With D held and steps of 0.1 s the value goes 0, 0.3, 0.6; switching to A then drops it to 0 and
// gives -0.3 in the same step. Holding both directions makes the target 0, so the value fades
// instead of snapping.
void InputSystem::EaseKeyAxes(double dt) {
    for (InputAxis axis : {InputAxis::Horizontal, InputAxis::Vertical}) {
        float& eased = keyEased_[Index(axis)];
        if (!focused_) {
            eased = 0.0f;
            continue;
        }
        const float target = KeyAxisTarget(axis);
        if (target == 0.0f) {
            eased = MoveTowards(eased, 0.0f, kKeyAxisGravity * static_cast<float>(dt));
            continue;
        }
        if (eased * target < 0.0f) eased = 0.0f;  // reversing snaps through rest
        eased = MoveTowards(eased, target, kKeyAxisSensitivity * static_cast<float>(dt));
    }
}

float InputSystem::GetAxis(InputAxis axis) const {
    if (!focused_) return 0.0f;
    if (!IsKeyboardAxis(axis)) return GetAxisRaw(axis);
    // A stick at -0.5 beats a key eased only to 0.3, but loses once the key part has grown past
    // 0.5.
    return Stronger(keyEased_[Index(axis)], axisValue_[Index(axis)]);
}

float InputSystem::GetAxisRaw(InputAxis axis) const {
    if (!focused_) return 0.0f;
    if (!IsKeyboardAxis(axis)) return axisValue_[Index(axis)] + axisDelta_[Index(axis)];
    return Stronger(KeyAxisTarget(axis), axisValue_[Index(axis)]);
}

// The set of names already reported is mutable so that the const getters can record into it; a
// misspelt name read every frame is logged once until Reset.
std::optional<InputAxis> InputSystem::AxisOrWarn(std::string_view name) const {
    if (auto axis = InputAxisFromName(name)) return axis;
    if (warnedAxes_.find(name) == warnedAxes_.end()) {
        warnedAxes_.emplace(name);
        Log::Warning("Input: unknown axis '" + std::string(name) + "' reads as 0");
    }
    return std::nullopt;
}

float InputSystem::GetAxis(std::string_view name) const {
    const auto axis = AxisOrWarn(name);
    return axis ? GetAxis(*axis) : 0.0f;
}

float InputSystem::GetAxisRaw(std::string_view name) const {
    const auto axis = AxisOrWarn(name);
    return axis ? GetAxisRaw(*axis) : 0.0f;
}

bool InputSystem::GetKey(KeyCode key) const {
    return Contains(held_, key);
}
bool InputSystem::GetKeyDown(KeyCode key) const {
    return Contains(pressed_, key);
}
bool InputSystem::GetKeyUp(KeyCode key) const {
    return Contains(released_, key);
}

bool InputSystem::GetMouseButton(int button) const {
    const auto key = MouseButtonKey(button);
    // An unknown button has no key, and the short circuit keeps the empty optional from being
    // dereferenced.
    return key && GetKey(*key);
}

bool InputSystem::GetMouseButtonDown(int button) const {
    const auto key = MouseButtonKey(button);
    return key && GetKeyDown(*key);
}

bool InputSystem::GetMouseButtonUp(int button) const {
    const auto key = MouseButtonKey(button);
    return key && GetKeyUp(*key);
}

}  // namespace dinosim
