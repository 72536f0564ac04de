/*
 * Checks how queued input events become the per-frame state that game code reads. A test injects
 * events into the shared InputSystem, begins a frame, and then asks the Input facade about keys
 * and axes; the answers stay the same until the next frame begins. The cases cover key edges that
 * fall between frames, held axis values against one-frame deltas, easing of key-driven axes, loss
 * of focus, and the polling of backends. As the registry is shared by the whole process, it is
 * reset before and after every fixture test.
 */
#include "platform/input/input_system.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <limits>
#include <vector>

#include "platform/core/log.h"
#include "platform/input/input.h"

namespace dinosim {
namespace {

// Drives the engine's registry, the one the Input facade reads, one frame per Step.
class InputSystemTest : public ::testing::Test {
  protected:
    // Clears what earlier users of the singleton left behind; the reset in TearDown does the same
    // for whoever runs next. Without them a key held at the end of one test would already be down
    // in another.
    void SetUp() override { input().Reset(); }
    void TearDown() override { input().Reset(); }

    static InputSystem& input() { return InputSystem::Instance(); }

    // Events must be injected before BeginFrame, which is what applies them. The same clock serves
    // as real and game time, so a dt of 0 starts a new frame in which no time has passed.
    void Step(std::initializer_list<InputEvent> events = {}, double dt = 0.1) {
        for (const InputEvent& event : events) input().Inject(event);
        time_ += dt;
        input().BeginFrame(time_, time_);
    }

    double time_ = 0.0;
};

// The order is down, held, up; every braced triple in the tests below depends on it.
struct KeyState {
    bool down, held, up;
    friend bool operator==(const KeyState&, const KeyState&) = default;
};

KeyState StateOf(KeyCode key) {
    return {Input::GetKeyDown(key), Input::GetKey(key), Input::GetKeyUp(key)};
}

TEST_F(InputSystemTest, PressHoldRelease) {
    // The two edges last one frame each: "down" shows with the key already held, "up" with it
    // already no longer held.
    Step({InputEvent::Down(KeyCode::Space)});
    EXPECT_EQ(StateOf(KeyCode::Space), (KeyState{true, true, false}));
    Step();
    EXPECT_EQ(StateOf(KeyCode::Space), (KeyState{false, true, false}));
    Step({InputEvent::Up(KeyCode::Space)});
    EXPECT_EQ(StateOf(KeyCode::Space), (KeyState{false, false, true}));
    Step();
    EXPECT_EQ(StateOf(KeyCode::Space), (KeyState{false, false, false}));
    EXPECT_EQ(StateOf(KeyCode::E), (KeyState{false, false, false}));
}

// Transitions that land between two frames, as a fast tap or a key repeat produces them.
TEST_F(InputSystemTest, TransitionsBetweenFramesAreNeverLost) {
    const auto down = InputEvent::Down(KeyCode::E);
    const auto up = InputEvent::Up(KeyCode::E);
    // A key that starts a frame up shows its press at once, and a release behind it waits for the
    // next frame, so a tap reads {1,1,0} and then {0,0,1}. A key that was already held can show
    // release and new press together, giving all three flags. A second down without an up between
    // them is a key repeat and makes no new edge.
    const struct {
        const char* name;
        bool heldBefore;
        std::vector<InputEvent> events;
        KeyState thisFrame, nextFrame;
    } cases[] = {
        {"tap", false, {down, up}, {true, true, false}, {false, false, true}},
        {"double tap", false, {down, up, down}, {true, true, false}, {false, true, false}},
        {"tap, tap", false, {down, up, down, up}, {true, true, false}, {false, false, true}},
        {"release and press again", true, {up, down}, {true, true, true}, {false, true, false}},
        {"release, press, release", true, {up, down, up}, {true, true, true}, {false, false, true}},
        {"key repeat", true, {down}, {false, true, false}, {false, true, false}},
        {"stray release", false, {up}, {false, false, false}, {false, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        input().Reset();
        // One frame takes the press and the empty Step after it uses up the "down" edge, so the
        // case begins with the key plainly held.
        if (c.heldBefore) Step({down});
        Step();
        for (const InputEvent& event : c.events) input().Inject(event);
        Step();
        EXPECT_EQ(StateOf(KeyCode::E), c.thisFrame);
        Step();
        EXPECT_EQ(StateOf(KeyCode::E), c.nextFrame);
    }
}

TEST_F(InputSystemTest, MouseButtonsAreKeys323To325) {
    // Button n is key 323 + n, so code 324 must answer as button 1.
    Step({InputEvent::Down(KeyCode{324})});
    EXPECT_TRUE(Input::GetMouseButton(1));
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    EXPECT_FALSE(Input::GetMouseButton(0));
    // Numbers outside 0 to 2 read as not pressed instead of being turned into a neighbouring code
    // such as 326 or 322.
    EXPECT_FALSE(Input::GetMouseButton(3));
    EXPECT_FALSE(Input::GetMouseButton(-1));
    Step({InputEvent::Up(KeyCode::Mouse1)});
    EXPECT_TRUE(Input::GetMouseButtonUp(1));
    EXPECT_FALSE(Input::GetMouseButton(1));
}

TEST_F(InputSystemTest, AxisValuesHoldAndMouseDeltasLastOneFrame) {
    // Axis sets a value that stays until it is replaced, while AxisDelta adds up within the frame:
    // 2.0 + 1.5 gives 3.5. Horizontal is limited to 1, but mouse motion may go beyond it.
    Step({InputEvent::Axis(InputAxis::Vertical, 0.5f),
          InputEvent::Axis(InputAxis::Horizontal, 3.0f), InputEvent::Axis(InputAxis::MouseX, 0.25f),
          InputEvent::AxisDelta(InputAxis::MouseY, 2.0f),
          InputEvent::AxisDelta(InputAxis::MouseY, 1.5f)});
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 0.5f);
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Vertical"), 0.5f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1.0f);  // clamped
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0.25f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), 3.5f);

    // Non-finite values have to be dropped on arrival: one NaN or infinity that got into a stored
    // axis would spoil every later sum. Mouse X keeps its 0.25 because that was set with Axis, not
    // as a delta.
    Step({InputEvent::Axis(InputAxis::Vertical, std::numeric_limits<float>::quiet_NaN()),
          InputEvent::AxisDelta(InputAxis::MouseX, std::numeric_limits<float>::infinity())});
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 0.5f);  // held; the NaN was ignored
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0.25f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), 0.0f);  // deltas last one frame
}

TEST_F(InputSystemTest, KeysDriveHorizontalAndVerticalWithEasing) {
    // Eased values are built up from several floating-point steps, so they are compared with a
    // small tolerance; raw values are not eased and need none.
    constexpr float kEasingTolerance = 1e-5f;
    const auto d = KeyCode::D;
    const auto a = KeyCode::A;
    // Holding D: raw jumps to 1, eased climbs 3 units per second of game time (0.1 s frames).
    Step();  // the first frame has no previous time to ease over
    Step({InputEvent::Down(d)});
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), 1.0f);
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.3f, kEasingTolerance);
    Step();
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.6f, kEasingTolerance);
    // Three units per second times 0 seconds adds nothing, so a paused game leaves the axis where
    // it was.
    Step({}, 0.0);  // game time frozen: no easing
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.6f, kEasingTolerance);
    // Two more frames would reach 0.6 + 0.6 = 1.2; the value stops at its target of 1.
    Step();
    Step();
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 1.0f, kEasingTolerance);

    // Reversing snaps through 0; releasing falls back at 3 per second.
    Step({InputEvent::Up(d), InputEvent::Down(a)});
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), -1.0f);
    // Easing from 1.0 would give 0.7 here. On a change of direction the value drops to 0 first and
    // then moves 3 × 0.1 towards -1.
    EXPECT_NEAR(Input::GetAxis("Horizontal"), -0.3f, kEasingTolerance);
    Step({InputEvent::Up(a)});
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f);
    // The way back from -0.3 is exactly one 0.1 s frame, and it ends at 0 without overshooting.
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.0f, kEasingTolerance);

    // Opposite keys cancel; arrows count too; a stronger stick value wins over the keys.
    Step({InputEvent::Down(KeyCode::W), InputEvent::Down(KeyCode::DownArrow)});
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Vertical"), 0.0f);
    Step({InputEvent::Up(KeyCode::W), InputEvent::Axis(InputAxis::Vertical, 0.5f)});
    // The raw and eased readings compare the stick with different numbers. Raw keys give -1, which
    // is stronger than 0.5. The eased key value has only got to -0.3 after one frame, so there the
    // stick's 0.5 wins.
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Vertical"), -1.0f);
    EXPECT_NEAR(Input::GetAxis("Vertical"), 0.5f, kEasingTolerance);
}

TEST_F(InputSystemTest, UnknownAxisReadsZeroAndWarnsOncePerName) {
    ScopedLogCapture log;
    for (int frame = 0; frame < 3; ++frame) {
        Step();
        EXPECT_EQ(Input::GetAxis("Jump"), 0.0f);
        EXPECT_EQ(Input::GetAxisRaw("Jump"), 0.0f);
        EXPECT_EQ(Input::GetAxis("vertical"), 0.0f);  // names are case-sensitive
    }
    // Nine lookups over three frames leave two lines, one per name: GetAxis and GetAxisRaw share
    // the record of names already warned about, and it survives from frame to frame.
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "'Jump'"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "'vertical'"));
}

TEST_F(InputSystemTest, LosingFocusReleasesKeysZeroesAxesAndIgnoresInput) {
    Step({InputEvent::Down(KeyCode::W), InputEvent::Down(KeyCode::Mouse0),
          InputEvent::Axis(InputAxis::Horizontal, 1.0f),
          InputEvent::Axis(InputAxis::MouseX, 2.0f)});
    // Uses up the "down" edges, so that the releases seen after losing focus come from keys that
    // were simply held.
    Step();
    input().SetFocus(false);
    // Both events arrive while focus is away and must leave no trace: Space shows no edge and
    // Vertical stays 0. W and Mouse0 get their "up" edge in this same frame, so code waiting for a
    // release still sees one.
    Step({InputEvent::Down(KeyCode::Space), InputEvent::Axis(InputAxis::Vertical, 1.0f)});
    EXPECT_FALSE(input().HasFocus());
    EXPECT_EQ(StateOf(KeyCode::W), (KeyState{false, false, true}));
    EXPECT_EQ(StateOf(KeyCode::Mouse0), (KeyState{false, false, true}));
    EXPECT_EQ(StateOf(KeyCode::Space), (KeyState{false, false, false}));
    for (const char* axis : {"Horizontal", "Vertical", "Mouse X", "Mouse Y"}) {
        EXPECT_EQ(Input::GetAxis(axis), 0.0f) << axis;
        EXPECT_EQ(Input::GetAxisRaw(axis), 0.0f) << axis;
    }

    // Back in focus: nothing stale comes back, new input counts again.
    input().SetFocus(true);
    // W and the axes need fresh events before they count again; gaining focus does not restore
    // what was held before.
    Step({InputEvent::Down(KeyCode::Space)});
    EXPECT_TRUE(input().HasFocus());
    EXPECT_EQ(StateOf(KeyCode::Space), (KeyState{true, true, false}));
    EXPECT_FALSE(Input::GetKey(KeyCode::W));
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
    EXPECT_EQ(Input::GetAxis("Mouse X"), 0.0f);
}

TEST_F(InputSystemTest, FocusLostInTheFrameOfAPressStillShowsThePress) {
    // The forced release follows the same rule as a tap: the press shows in this frame and the
    // release is put off to the next.
    Step({InputEvent::Down(KeyCode::E), InputEvent::Focus(false)});
    EXPECT_EQ(StateOf(KeyCode::E), (KeyState{true, true, false}));
    Step();
    EXPECT_EQ(StateOf(KeyCode::E), (KeyState{false, false, true}));
}

// Records what it was polled with and reports a fixed list of events once.
class FakeBackend : public InputBackend {
  public:
    explicit FakeBackend(InputEvents events) : events_(std::move(events)) {}
    // Appends to `out` without clearing it, and empties its own list afterwards so that a second
    // poll adds nothing. The context is copied, which lets a test inspect it after the frame.
    void Poll(const InputPollContext& context, InputEvents& out) override {
        contexts.push_back(context);
        out.insert(out.end(), events_.begin(), events_.end());
        events_.clear();
    }
    std::vector<InputPollContext> contexts;

  private:
    InputEvents events_;
};

TEST_F(InputSystemTest, BackendsArePolledWithTheTimesAndWishes) {
    // The registry takes ownership; the raw pointer it returns keeps the concrete type, which is
    // how the test gets at `contexts`.
    auto* first = input().AddBackend(
        std::make_unique<FakeBackend>(InputEvents{InputEvent::Down(KeyCode::LeftShift)}));
    auto* second = input().AddBackend(
        std::make_unique<FakeBackend>(InputEvents{InputEvent::Up(KeyCode::LeftShift)}));
    // The wishes are set before the frame begins because backends learn of them through the poll
    // context.
    Input::SetCursorLocked(true);
    Input::SetFullScreen(true);
    // Real and game time differ so that a mix-up of the two arguments would show.
    input().BeginFrame(5.0, 2.0);

    ASSERT_EQ(first->contexts.size(), 1u);
    EXPECT_EQ(first->contexts[0].realTime, 5.0);
    EXPECT_EQ(first->contexts[0].gameTime, 2.0);
    EXPECT_TRUE(first->contexts[0].cursorLocked);
    EXPECT_TRUE(first->contexts[0].fullScreen);
    EXPECT_TRUE(Input::CursorLocked());
    EXPECT_TRUE(Input::FullScreen());
    // Polled in order: the press from the first and the release from the second make a tap.
    EXPECT_EQ(StateOf(KeyCode::LeftShift), (KeyState{true, true, false}));

    // The first call finds the backend and the second no longer does. Only the pointer's value is
    // used from here on.
    EXPECT_TRUE(input().RemoveBackend(second));
    EXPECT_FALSE(input().RemoveBackend(second));
    input().BeginFrame(5.1, 2.1);
    EXPECT_EQ(first->contexts.size(), 2u);
    // The release was held back by the registry itself, so it still arrives although the backend
    // that sent it has been removed.
    EXPECT_EQ(StateOf(KeyCode::LeftShift), (KeyState{false, false, true}));
    // A null backend is turned away with a null result.
    EXPECT_EQ(input().AddBackend(std::unique_ptr<FakeBackend>()), nullptr);
}

}  // namespace
}  // namespace dinosim
