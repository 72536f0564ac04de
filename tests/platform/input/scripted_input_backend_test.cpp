/*
 * Exercises input scripts from text to game: parsing and loading, the order and timing of their
 * events, and their effect on an InputSystem. A script is read from lines or built with At, and
 * then handed over bit by bit as polls report a later game time. Timing follows game time alone,
 * so a paused game also pauses the script. Parsing is all or nothing: a bad line gives no script
 * and an error that starts with the source name and the line.
 */
#include "platform/input/scripted_input_backend.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/input/input_system.h"

namespace dinosim {
namespace {

using Type = InputEvent::Type;

// The events a script hands over in one frame at `gameTime`.
InputEvents PollAt(ScriptedInputBackend& script, double gameTime) {
    // The list starts empty on each call, so what comes back was fired by this poll alone.
    InputEvents out;
    script.Poll({gameTime, gameTime, false, false}, out);
    return out;
}

// Binary mode keeps "\r\n" and "\n" as written, so the parser meets the same bytes on every
// platform. The temporary stream is closed at the end of its statement, before anyone reads the
// path.
std::filesystem::path WriteTempFile(const std::string& name, const std::string& text) {
    const auto path = std::filesystem::path(::testing::TempDir()) / name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

TEST(ScriptedInputBackend, LoadsAGoodFile) {
    // Mixes what hand-written scripts contain: comments, a blank line, both line endings, tabs,
    // runs of spaces, upper case, and an axis name in two words that must be joined with one
    // space.
    const auto path = WriteTempFile("dinosim_input_good.txt",
                                    "# walk, jump, look around\r\n"
                                    "\n"
                                    "0.5  key  down  32      # jump\r\n"
                                    "0.7\tkey up SPACE\n"
                                    "  1   axis Vertical -1.0\n"
                                    "1   axis  Mouse   X  0.25\n"
                                    "2.0 TAP e\n"
                                    "2.0 key down mouse1");  // no final newline
    // Filled beforehand to prove that a successful load clears it.
    std::string error = "stale";
    auto script = ScriptedInputBackend::Load(path.string(), error);
    ASSERT_TRUE(script.has_value()) << error;
    EXPECT_EQ(error, "");

    // A tap is stored as one Down with its flag set, not as a press and a release. Entries with
    // equal times keep the order of the file.
    const std::vector<ScriptedInputBackend::TimedEvent> expected{
        {0.5, InputEvent::Down(KeyCode::Space), false},
        {0.7, InputEvent::Up(KeyCode::Space), false},
        {1.0, InputEvent::Axis(InputAxis::Vertical, -1.0f), false},
        {1.0, InputEvent::Axis(InputAxis::MouseX, 0.25f), false},
        {2.0, InputEvent::Down(KeyCode::E), true},
        {2.0, InputEvent::Down(KeyCode::Mouse1), false},
    };
    // Stops the test on a wrong count, since the loop below indexes both lists.
    ASSERT_EQ(script->Events().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(script->Events()[i].time, expected[i].time);
        EXPECT_EQ(script->Events()[i].event, expected[i].event);
        EXPECT_EQ(script->Events()[i].tap, expected[i].tap);
    }
}

TEST(ScriptedInputBackend, BadLinesNameFileLineAndProblem) {
    const struct {
        const char* line;
        const char* problem;
    } cases[] = {
        {"soon key down w", "time 'soon' is not a number of seconds"},
        {"nan key down w", "time 'nan' is not a number of seconds"},
        {"-1 key down w", "time -1 is negative"},
        {"0.25 key down w", "time 0.25 is earlier than the event before it (0.5)"},
        {"1", "missing command after the time"},
        {"1 jump", "unknown command 'jump'"},
        {"1 key w", "'key' needs 'down' or 'up' and a key"},
        {"1 key press w", "key direction 'press' is neither 'down' nor 'up'"},
        {"1 key down foo", "unknown key 'foo'"},
        {"1 key up -3", "unknown key '-3'"},
        {"1 key down w now", "unexpected 'now' after the key"},
        {"1 tap", "'tap' needs a key"},
        {"1 tap w w", "unexpected 'w' after the key"},
        {"1 axis Vertical", "'axis' needs an axis name and a value"},
        {"1 axis Mouse X", "axis 'Mouse X' needs a value"},
        {"1 axis Sideways 1", "unknown axis 'Sideways'"},
        {"1 axis Mouse  Z 1", "unknown axis 'Mouse Z'"},
        {"1 axis Vertical fast", "axis value 'fast' is not a number"},
        {"1 axis Vertical inf", "axis value 'inf' is not a number"},
        {"1 axis Horizontal 1.5", "value 1.5 for Horizontal is outside [-1, 1]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // The case comes third, after a comment and a valid event at 0.5. That makes the comment
        // count towards the reported position and gives "0.25 key down w" an earlier event to
        // clash with.
        const std::string text = "# bad line below\n0.5 key down w\n" + std::string(c.line) + "\n";
        std::string error;
        EXPECT_FALSE(ScriptedInputBackend::Parse(text, "walk.txt", error).has_value());
        // rfind with position 0 only matches at the start, so this asks whether the message begins
        // with that text.
        EXPECT_EQ(error.rfind("walk.txt:3: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.problem), std::string::npos) << error;
    }
}

TEST(ScriptedInputBackend, UnreadableFileIsNamed) {
    const auto dir = std::filesystem::path(::testing::TempDir());
    // The second path is the temporary directory itself: it exists but cannot be read as a script.
    for (const auto& path : {dir / "dinosim_no_such_input_script.txt", dir}) {
        std::string error;
        EXPECT_FALSE(ScriptedInputBackend::Load(path.string(), error).has_value());
        EXPECT_NE(error.find(path.string()), std::string::npos) << error;
        EXPECT_NE(error.find("input script"), std::string::npos) << error;
    }
}

TEST(ScriptedInputBackend, EventsFireOnTheFirstFrameAtOrAfterTheirTime) {
    ScriptedInputBackend script;
    // Events may be added in any order; they are sorted by time, and those with the same time fire
    // in the order they were added.
    script.At(1.0, InputEvent::Down(KeyCode::W))
        .At(0.5, InputEvent::Axis(InputAxis::Vertical, 1.0f))
        .At(1.0, InputEvent::Up(KeyCode::W));  // same time: after the press

    EXPECT_TRUE(PollAt(script, 0.0).empty());
    EXPECT_TRUE(PollAt(script, 0.49).empty());
    // The poll at 0.49 was too early and no frame falls on 0.5 itself, so the event fires on the
    // next one, at 0.6, and only once.
    EXPECT_EQ(PollAt(script, 0.6), InputEvents{InputEvent::Axis(InputAxis::Vertical, 1.0f)});
    // Game time frozen short of 1.0 (paused): nothing more fires however many frames pass.
    for (int frame = 0; frame < 5; ++frame) EXPECT_TRUE(PollAt(script, 0.7).empty());
    EXPECT_FALSE(script.Finished());
    EXPECT_EQ(PollAt(script, 1.0),
              (InputEvents{InputEvent::Down(KeyCode::W), InputEvent::Up(KeyCode::W)}));
    EXPECT_TRUE(script.Finished());
    EXPECT_TRUE(PollAt(script, 9.0).empty());
}

TEST(ScriptedInputBackend, TimesBuiltFromFixedStepsLandOnTheirFrame) {
    ScriptedInputBackend script;
    script.At(1.0, InputEvent::Down(KeyCode::Space));
    double gameTime = 0.0;
    // Nine additions come to about 0.9, which has to stay clearly too early for the event at 1.0.
    for (int step = 0; step < 9; ++step) {
        gameTime += 0.1;
        EXPECT_TRUE(PollAt(script, gameTime).empty()) << gameTime;
    }
    gameTime += 0.1;  // 0.9999999999999999
    // The sum ends a hair below 1.0, so the comparison needs a little slack; an exact one would
    // fire the event a whole frame late.
    EXPECT_EQ(PollAt(script, gameTime).size(), 1u);
}

// Through the InputSystem: a scripted tap reads as down one frame and up the next, even with game
// time frozen right after it.
TEST(ScriptedInputBackend, TapThroughTheInputSystem) {
    std::string error;
    auto script = ScriptedInputBackend::Parse("2.0 tap e\n2.0 key down w\n", "tap.txt", error);
    ASSERT_TRUE(script.has_value()) << error;
    // A separate registry, not the shared one, so nothing here has to be reset.
    InputSystem input;
    auto* backend = input.AddBackend(std::make_unique<ScriptedInputBackend>(std::move(*script)));

    input.BeginFrame(1.9, 1.9);
    EXPECT_FALSE(input.GetKey(KeyCode::E));
    input.BeginFrame(2.0, 2.0);
    EXPECT_TRUE(input.GetKeyDown(KeyCode::E));
    EXPECT_TRUE(input.GetKey(KeyCode::E));
    EXPECT_TRUE(input.GetKeyDown(KeyCode::W));
    // Both entries have fired, but the tap still owes its release, and the script is not finished
    // until that has gone out.
    EXPECT_FALSE(backend->Finished());
    // Only real time moves on. The tap's release comes with the next poll and does not wait for
    // game time, otherwise a pause would leave E held down. W has no release in the script and
    // stays held.
    input.BeginFrame(2.1, 2.0);
    EXPECT_TRUE(input.GetKeyUp(KeyCode::E));
    EXPECT_FALSE(input.GetKey(KeyCode::E));
    EXPECT_TRUE(input.GetKey(KeyCode::W));
    EXPECT_TRUE(backend->Finished());
}

}  // namespace
}  // namespace dinosim
