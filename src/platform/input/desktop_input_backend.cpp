/*
 * Turns SDL window events into the game's input events and hands them over in batches. A listener
 * on the window passes each platform event to HandleEvent, which translates it and appends the
 * result to a pending list; Poll pumps the window so that list is filled, then moves it to the
 * caller. Controller sticks and triggers are first shaped by a dead zone and press thresholds, and
 * the last state sent is remembered so that unchanged readings produce no events. That same
 * remembered state lets an unplugged controller let go of whatever it was holding.
 */
#include "platform/input/desktop_input_backend.h"

#include <SDL.h>

#include <cmath>

#include "platform/core/log.h"
#include "platform/window/window.h"

namespace dinosim {

namespace {

// The gap between the two thresholds keeps a trigger resting near one of them from flickering: a
// reading that goes 0.55, 0.45, 0.55 gives one press, not two.
constexpr float kTriggerPress = 0.5f;
constexpr float kTriggerRelease = 0.3f;

// Sint16 reaches -32768 but only +32767, so dividing by 32767 would give slightly less than -1 at
// the low end; the clamp keeps the result in [-1, 1].
float AxisUnit(Sint16 raw) {
    return std::max(-1.0f, static_cast<float>(raw) / 32767.0f);
}

// Zero inside the dead zone, then rescaled so the edge of the zone reads 0 and full tilt 1.
float DeadZone(float value) {
    // Works on the magnitude and restores the sign at the end, so both directions behave alike.
    // With a zone of 0.2, a reading of -0.6 gives (0.6 - 0.2) / 0.8 = 0.5, returned as -0.5.
    // Without the rescaling the output would jump from 0 to 0.2 at the edge of the zone.
    const float magnitude = std::abs(value);
    if (magnitude <= DesktopInputBackend::kStickDeadZone) return 0.0f;
    const float scaled = (magnitude - DesktopInputBackend::kStickDeadZone) /
                         (1.0f - DesktopInputBackend::kStickDeadZone);
    return std::copysign(std::min(scaled, 1.0f), value);
}

std::size_t Index(InputAxis axis) {
    return static_cast<std::size_t>(axis);
}

}  // namespace

DesktopInputBackend::DesktopInputBackend(Window* window) : window_(window) {
    if (window_) {
        // The callback captures this, so the connection must not outlive the backend; the
        // destructor uses the stored listener id to end it.
        listener_ = window_->onEvent.Connect([this](const SDL_Event& e) { HandleEvent(e); });
    }
}

DesktopInputBackend::~DesktopInputBackend() {
    if (window_) {
        window_->onEvent.Disconnect(listener_);
        // Gives the cursor back only if this backend was the one holding it locked.
        if (appliedCursorLock_) window_->SetCursorLocked(false);
    }
    if (controller_) SDL_GameControllerClose(controller_);
}

void DesktopInputBackend::Poll(const InputPollContext& context, InputEvents& out) {
    if (window_) {
        // Pumping comes first so that events arriving now go through HandleEvent into pending_ and
        // leave with this poll instead of the next.
        window_->PumpEvents();
        const bool lock = context.cursorLocked && !mouseIsTouch_;
        // The first poll always sets the cursor state, because appliedCursorLock_ is then just a
        // default and says nothing about the window. Later polls call the window only on a change.
        if (!wishesKnown_ || lock != appliedCursorLock_) window_->SetCursorLocked(lock);
        if (!wishesKnown_ || context.fullScreen != appliedFullScreen_) {
            // The window may have opened full screen already; only a change is applied.
            if (wishesKnown_ || context.fullScreen) window_->SetFullScreen(context.fullScreen);
        }
    }
    // Recorded after the comparisons above, which need the previous values. The lock is stored
    // with the touch rule already applied, so turning touch mode on while the cursor is locked
    // counts as a change and unlocks it at the next poll.
    appliedCursorLock_ = context.cursorLocked && !mouseIsTouch_;
    appliedFullScreen_ = context.fullScreen;
    wishesKnown_ = true;
    // Appends, leaving anything already in out untouched; clearing pending_ afterwards means each
    // event is delivered once.
    out.insert(out.end(), pending_.begin(), pending_.end());
    pending_.clear();
}

std::optional<KeyCode> DesktopInputBackend::KeyFromSdl(int key) {
    if (key >= SDLK_a && key <= SDLK_z) return KeyCode{key};  // SDL letters are lower-case ASCII
    if (key >= SDLK_0 && key <= SDLK_9) return KeyCode{key};
    // SDL codes for keys without a character, such as arrows and modifiers, lie far outside the
    // game's numbering, so they are matched one by one rather than cast.
    switch (key) {
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return KeyCode::Return;
        case SDLK_ESCAPE:
            return KeyCode::Escape;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_BACKSPACE:
            return KeyCode{8};
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_LSHIFT:
            return KeyCode::LeftShift;
        case SDLK_RSHIFT:
            return KeyCode{303};
        case SDLK_LCTRL:
            return KeyCode::LeftControl;
        case SDLK_RCTRL:
            return KeyCode{305};
        default:
            break;
    }
    // SDL numbers F1 to F12 consecutively, so the offset carries over: F5 is 4 past F1 and becomes
    // 286.
    if (key >= SDLK_F1 && key <= SDLK_F12) return KeyCode{282 + (key - SDLK_F1)};
    return std::nullopt;
}

// Presses, releases and the clean-up on unplugging all look keys up here, so a button must keep
// the same key for as long as it is down, or its release would go to another key.
std::optional<KeyCode> DesktopInputBackend::KeyFromControllerButton(int button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            return KeyCode::Space;
        case SDL_CONTROLLER_BUTTON_B:
            return KeyCode::LeftControl;
        case SDL_CONTROLLER_BUTTON_X:
            return KeyCode::E;
        case SDL_CONTROLLER_BUTTON_Y:
            return KeyCode::F;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return KeyCode::Q;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return KeyCode::R;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK:
            return KeyCode::LeftShift;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
            return KeyCode::C;
        case SDL_CONTROLLER_BUTTON_BACK:
            return KeyCode::X;
        case SDL_CONTROLLER_BUTTON_START:
            return KeyCode::Escape;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return KeyCode::UpArrow;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return KeyCode::DownArrow;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return KeyCode::LeftArrow;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return KeyCode::RightArrow;
        default:
            return std::nullopt;
    }
}

void DesktopInputBackend::HandleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // The operating system repeats KEYDOWN while a key is held; only the first one is a
            // transition.
            if (e.key.repeat) return;
            const auto key = KeyFromSdl(e.key.keysym.sym);
            if (!key) return;
            pending_.push_back(e.type == SDL_KEYDOWN ? InputEvent::Down(*key)
                                                     : InputEvent::Up(*key));
            return;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // Touches also arrive as mouse events; the on-screen controls read them as fingers.
            if (mouseIsTouch_ || e.button.which == SDL_TOUCH_MOUSEID) return;
            // SDL counts left, middle, right from 1, while the game counts left, right, middle
            // from 0, hence the explicit mapping. Other buttons stay at -1 and yield no key.
            int button = -1;
            if (e.button.button == SDL_BUTTON_LEFT) button = 0;
            if (e.button.button == SDL_BUTTON_RIGHT) button = 1;
            if (e.button.button == SDL_BUTTON_MIDDLE) button = 2;
            const auto key = MouseButtonKey(button);
            if (!key) return;
            pending_.push_back(e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Down(*key)
                                                             : InputEvent::Up(*key));
            return;
        }
        case SDL_MOUSEMOTION:
            if (mouseIsTouch_ || e.motion.which == SDL_TOUCH_MOUSEID) return;
            // A purely vertical move has xrel 0 and sends nothing for this axis. A move of 12
            // pixels to the right sends 1.2.
            if (e.motion.xrel != 0) {
                pending_.push_back(
                    InputEvent::AxisDelta(InputAxis::MouseX, e.motion.xrel * kMouseAxisPerPixel));
            }
            if (e.motion.yrel != 0) {
                // Screen y grows downwards; moving the mouse up looks up.
                pending_.push_back(
                    InputEvent::AxisDelta(InputAxis::MouseY, -e.motion.yrel * kMouseAxisPerPixel));
            }
            return;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                pending_.push_back(InputEvent::Focus(true));
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                pending_.push_back(InputEvent::Focus(false));
            }
            return;
        case SDL_CONTROLLERDEVICEADDED:
            // The same field means different things in these two events: a device index when a
            // controller is added, an instance id when one is removed.
            OpenController(e.cdevice.which);
            return;
        case SDL_CONTROLLERDEVICEREMOVED:
            CloseController(e.cdevice.which);
            return;
        case SDL_CONTROLLERAXISMOTION:
            // Accepts the open controller, or any controller while none is open, which lets a
            // backend without a window be driven by events passed straight to HandleEvent.
            if (e.caxis.which == controllerId_ || (!controller_ && controllerId_ < 0)) {
                HandleAxis(e.caxis.axis, AxisUnit(e.caxis.value));
            }
            return;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            // The same rule as for axes, written as its negation.
            if (e.cbutton.which != controllerId_ && (controller_ || controllerId_ >= 0)) return;
            const auto key = KeyFromControllerButton(e.cbutton.button);
            // The bounds check must come before buttonDown_ is indexed with a number taken from
            // the event.
            if (!key || e.cbutton.button >= buttonDown_.size()) return;
            const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
            // Drops a repeated state, including a release for a button not known to be down, so
            // presses and releases strictly alternate for each button.
            if (buttonDown_[e.cbutton.button] == down) return;
            buttonDown_[e.cbutton.button] = down;
            pending_.push_back(down ? InputEvent::Down(*key) : InputEvent::Up(*key));
            return;
        }
        default:
            return;
    }
}

void DesktopInputBackend::OpenController(int deviceIndex) {
    // A controller already in use keeps its role; later ones are not opened.
    if (controller_) return;
    controller_ = SDL_GameControllerOpen(deviceIndex);
    if (!controller_) {
        Log::Warning(std::string("Input: cannot open game controller: ") + SDL_GetError());
        return;
    }
    // Axis, button and removal events identify a controller by instance id, not by the device
    // index used to open it.
    controllerId_ = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller_));
    Log::Info(std::string("Input: game controller '") + SDL_GameControllerName(controller_) + "'");
}

void DesktopInputBackend::CloseController(int instanceId) {
    if (instanceId != controllerId_) return;
    // Once the device is gone no release events will come from it, so they are made up here;
    // otherwise its keys would stay held and its sticks pushed.
    ReleaseControllerKeys();
    if (controller_) SDL_GameControllerClose(controller_);
    // Clearing both fields lets the next controller that is added take over.
    controller_ = nullptr;
    controllerId_ = -1;
}

void DesktopInputBackend::ReleaseControllerKeys() {
    for (std::size_t b = 0; b < buttonDown_.size(); ++b) {
        if (!buttonDown_[b]) continue;
        buttonDown_[b] = false;
        if (const auto key = KeyFromControllerButton(static_cast<int>(b))) {
            pending_.push_back(InputEvent::Up(*key));
        }
    }
    // A value of 0 is below the release threshold, so a pressed trigger sends its key up and an
    // idle one sends nothing.
    Trigger(0, KeyCode::Mouse1, 0);
    Trigger(1, KeyCode::Mouse0, 0);
    for (InputAxis axis :
         {InputAxis::Horizontal, InputAxis::Vertical, InputAxis::MouseX, InputAxis::MouseY}) {
        // Sends 0 only for an axis whose last value was not 0. The scale is irrelevant, as 0 times
        // anything is 0.
        Stick(axis, 0, 1);
    }
}

// The value is already in [-1, 1]; SDL triggers rest at 0 and use only the positive half.
void DesktopInputBackend::HandleAxis(int axis, float value) {
    switch (axis) {
        case SDL_CONTROLLER_AXIS_LEFTX:
            Stick(InputAxis::Horizontal, value, 1);
            break;
        case SDL_CONTROLLER_AXIS_LEFTY:
            Stick(InputAxis::Vertical, -value, 1);  // stick up reads negative
            break;
        case SDL_CONTROLLER_AXIS_RIGHTX:
            Stick(InputAxis::MouseX, value, kRightStickLookScale);
            break;
        case SDL_CONTROLLER_AXIS_RIGHTY:
            Stick(InputAxis::MouseY, -value, kRightStickLookScale);
            break;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
            Trigger(0, KeyCode::Mouse1, value);
            break;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
            Trigger(1, KeyCode::Mouse0, value);
            break;
        default:
            break;
    }
}

// Scaling follows the dead zone, so a right stick at 0.6 is shaped to 0.5 and sent as 0.75. All
// readings inside the dead zone become the same 0, so a jittery stick at rest stays silent.
void DesktopInputBackend::Stick(InputAxis axis, float value, float scale) {
    const float shaped = DeadZone(value) * scale;
    float& last = stick_[Index(axis)];
    if (shaped == last) return;  // sticks report often; send only changes
    last = shaped;
    pending_.push_back(InputEvent::Axis(axis, shaped));
}

// The index selects the remembered state, 0 for left and 1 for right. Readings between the
// thresholds, or equal to one, change nothing.
void DesktopInputBackend::Trigger(int index, KeyCode key, float value) {
    bool& down = triggerDown_[static_cast<std::size_t>(index)];
    if (!down && value > kTriggerPress) {
        down = true;
        pending_.push_back(InputEvent::Down(key));
    } else if (down && value < kTriggerRelease) {
        down = false;
        pending_.push_back(InputEvent::Up(key));
    }
}

}  // namespace dinosim
