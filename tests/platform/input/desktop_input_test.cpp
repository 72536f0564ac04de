// The desktop input backend's translation of platform events, fed synthetic SDL events (no
// window needed), and the window's signal.
#include "platform/input/desktop_input_backend.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/window/signal.h"

namespace dinosim {
namespace {

// GoogleTest builds a new fixture object for each test, so backend_ starts untouched every time.
// Within one test it lives on, and stick or trigger state left by one Feed is still there for the
// next. The static makers zero the whole SDL_Event before filling in what a test needs, so unset
// fields are never garbage.
class DesktopInputTest : public ::testing::Test {
  protected:
    // Handles the whole list first and polls once afterwards, so the result is what a single frame
    // would receive for everything that arrived since the last poll.
    InputEvents Feed(std::initializer_list<SDL_Event> events) {
        for (const SDL_Event& e : events) backend_.HandleEvent(e);
        InputEvents out;
        backend_.Poll({}, out);
        return out;
    }

    // A non-zero `repeat` is how SDL marks the extra key-downs it sends while a key is held; an up
    // event leaves it at 0.
    static SDL_Event Key(SDL_Keycode sym, bool down, int repeat = 0) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = sym;
        e.key.repeat = static_cast<Uint8>(repeat);
        return e;
    }
    static SDL_Event Mouse(Uint8 button, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = button;
        return e;
    }
    // Relative motion in pixels; SDL counts y downwards, so a negative dy is an upward move.
    static SDL_Event Motion(int dx, int dy) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.xrel = dx;
        e.motion.yrel = dy;
        return e;
    }
    static SDL_Event Axis(Uint8 axis, Sint16 value) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.axis = axis;
        e.caxis.value = value;
        return e;
    }
    static SDL_Event Button(Uint8 button, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        e.cbutton.button = button;
        return e;
    }
    static SDL_Event Focus(bool gained) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
        return e;
    }

    // No window is passed in: the tests call HandleEvent themselves and never depend on SDL's own
    // event queue.
    DesktopInputBackend backend_{nullptr};
};

TEST_F(DesktopInputTest, KeysMapToTheGameCodes) {
    // The expected codes are plain numbers on purpose: comparing with KeyCode names would still
    // pass if the enum's values shifted. Left and right shift must stay apart, 304 and 303.
    const struct {
        SDL_Keycode sdl;
        int code;
    } cases[] = {{SDLK_w, 'w'},     {SDLK_e, 101},  {SDLK_SPACE, 32},  {SDLK_LSHIFT, 304},
                 {SDLK_LCTRL, 306}, {SDLK_UP, 273}, {SDLK_LEFT, 276},  {SDLK_1, '1'},
                 {SDLK_ESCAPE, 27}, {SDLK_F1, 282}, {SDLK_RSHIFT, 303}};
    for (const auto& c : cases) {
        EXPECT_EQ(DesktopInputBackend::KeyFromSdl(c.sdl), KeyCode{c.code}) << c.code;
    }
    // A key the game has no code for gives nullopt, which lets the caller drop the event; the
    // Print Screen press in the next test relies on this.
    EXPECT_EQ(DesktopInputBackend::KeyFromSdl(SDLK_PRINTSCREEN), std::nullopt);
}

TEST_F(DesktopInputTest, RepeatsAreIgnoredAndOrderIsKept) {
    // Five events go in and two come out: the two presses with repeat 1 and the unmapped Print
    // Screen vanish, while the first press and the release keep their order.
    const InputEvents events = Feed({Key(SDLK_w, true), Key(SDLK_w, true, 1), Key(SDLK_w, true, 1),
                                     Key(SDLK_w, false), Key(SDLK_PRINTSCREEN, true)});
    EXPECT_EQ(events, (InputEvents{InputEvent::Down(KeyCode::W), InputEvent::Up(KeyCode::W)}));
    EXPECT_TRUE(Feed({}).empty());  // handed over once
}

TEST_F(DesktopInputTest, MouseButtonsAndMotion) {
    // SDL numbers the middle button 2 and the right one 3, but the game wants right as Mouse1 and
    // middle as Mouse2, so the two swap. The X1 side button yields nothing. Motion is scaled by
    // 0.1 and y is negated: (20, -30) becomes 2.0 and 3.0.
    const InputEvents events =
        Feed({Mouse(SDL_BUTTON_LEFT, true), Mouse(SDL_BUTTON_RIGHT, true),
              Mouse(SDL_BUTTON_MIDDLE, false), Mouse(SDL_BUTTON_X1, true), Motion(20, -30)});
    EXPECT_EQ(events,
              (InputEvents{InputEvent::Down(KeyCode::Mouse0), InputEvent::Down(KeyCode::Mouse1),
                           InputEvent::Up(KeyCode::Mouse2),
                           InputEvent::AxisDelta(InputAxis::MouseX, 2.0f),
                           InputEvent::AxisDelta(InputAxis::MouseY, 3.0f)}));  // up is +
}

TEST_F(DesktopInputTest, ControllerSticksButtonsAndTriggers) {
    // Inside the dead zone nothing is sent; past it the value is rescaled; stick up is +.
    EXPECT_TRUE(Feed({Axis(SDL_CONTROLLER_AXIS_LEFTX, 5000)}).empty());
    // Full deflection has to come out as exactly 1 although the dead zone is cut away, hence the
    // rescaling. SDL reports up as negative, so -32767 turns into +1.
    InputEvents events = Feed({Axis(SDL_CONTROLLER_AXIS_LEFTY, -32767)});
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], InputEvent::Axis(InputAxis::Vertical, 1.0f));
    // The right stick sends Axis and not AxisDelta, because a stick held over has to keep turning
    // the view without further events.
    events = Feed({Axis(SDL_CONTROLLER_AXIS_RIGHTX, 32767)});
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0],
              InputEvent::Axis(InputAxis::MouseX, DesktopInputBackend::kRightStickLookScale));

    events = Feed({Button(SDL_CONTROLLER_BUTTON_A, true), Button(SDL_CONTROLLER_BUTTON_X, true),
                   Button(SDL_CONTROLLER_BUTTON_A, false)});
    EXPECT_EQ(events, (InputEvents{InputEvent::Down(KeyCode::Space), InputEvent::Down(KeyCode::E),
                                   InputEvent::Up(KeyCode::Space)}));

    // Triggers press past one half and release only below 0.3.
    events = Feed({Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 20000),
                   Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 12000),
                   Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 5000)});
    // Out of 32767, 20000 is about 0.61 and presses, 12000 is about 0.37 and lies between the two
    // thresholds so nothing changes, and 5000 is about 0.15 and releases. The gap keeps a trigger
    // resting near one half from flickering.
    EXPECT_EQ(events,
              (InputEvents{InputEvent::Down(KeyCode::Mouse0), InputEvent::Up(KeyCode::Mouse0)}));
}

TEST_F(DesktopInputTest, WindowFocusBecomesFocusEvents) {
    EXPECT_EQ(Feed({Focus(false), Focus(true)}),
              (InputEvents{InputEvent::Focus(false), InputEvent::Focus(true)}));
}

TEST(Signal, CallbacksMayDisconnectWhileItFires) {
    Signal<int> signal;
    std::vector<int> heard;
    // Captured by reference because the first callback is connected before the second one's id
    // exists; by the time Emit runs it holds the real id.
    int second = 0;
    signal.Connect([&](int v) {
        heard.push_back(v);
        signal.Disconnect(second);
    });
    second = signal.Connect([&](int v) { heard.push_back(100 + v); });
    signal.Emit(1);
    signal.Emit(2);
    // During Emit(1) the first callback removes the second before its turn, so 101 is never
    // recorded. Emit(2) then disconnects the same id again, which must do nothing.
    EXPECT_EQ(heard, (std::vector<int>{1, 2}));
    EXPECT_EQ(signal.size(), 1u);
}

}  // namespace
}  // namespace dinosim
