#pragma once
// Input played from a timeline: the game's `--script FILE` runs, the demo, bots and tests. Each
// event fires on the first frame whose game time has reached its time (within 1e-9 s, so times
// built up from fixed steps still land on their frame); events due in the same frame fire in
// timeline order. While game time stands still, nothing new fires.
//
// Script format, one event per line; '#' starts a comment, blank lines are skipped, words are
// separated by spaces or tabs, times are seconds of game time and never go backwards:
//
//   # walk forward, jump, look right
//   0.5  key  down  w          keys: a code (32), a letter (w) or a name (space, shift, alpha1)
//   0.7  key  up    w
//   1.0  axis Vertical 1.0     holds until changed; Horizontal/Vertical lie in [-1, 1]
//   1.5  axis Mouse X 0.25     the axis name is every word between "axis" and the value
//   2.0  tap  space            down, then up on the next frame
//   3.0  touch down 1 0.1 0.8  finger 1 lands at x 0.1, y 0.8 of the screen (0..1, y down)
//   3.2  touch move 1 0.1 0.7  and slides; the on-screen controls read it like a real touch
//   3.5  touch up 1
//
// clang-format off
// See ParseKeyCode (key_code.h) for every key spelling.
// clang-format on

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/input_backend.h"

namespace dinosim {

class ScriptedInputBackend final : public InputBackend {
  public:
    struct TimedEvent {
        double time = 0.0;  // seconds of game time
        InputEvent event;
        bool tap = false;  // a KeyDown whose KeyUp follows one frame later
    };

    ScriptedInputBackend() = default;

    // Reads a script file. On failure returns nullopt and sets `error` to a message naming the
    // file (and, for a bad line, "file:line: problem").
    static std::optional<ScriptedInputBackend> Load(const std::string& path, std::string& error);
    // Parses script text; `sourceName` stands in for the file name in messages.
    static std::optional<ScriptedInputBackend> Parse(std::string_view text,
                                                     std::string_view sourceName,
                                                     std::string& error);

    // Builders for code that scripts input directly. Events are kept in time order; equal times
    // keep the order they were added in. A non-finite time is ignored with a warning.
    ScriptedInputBackend& At(double gameTime, const InputEvent& event);
    ScriptedInputBackend& Tap(double gameTime, KeyCode key);

    void Poll(const InputPollContext& context, InputEvents& out) override;

    // True once every event has fired (including the release of a final tap).
    bool Finished() const { return next_ == events_.size() && tapReleases_.empty(); }
    const std::vector<TimedEvent>& Events() const { return events_; }

  private:
    void Insert(const TimedEvent& timed);

    std::vector<TimedEvent> events_;
    std::size_t next_ = 0;              // first event not yet fired
    std::vector<KeyCode> tapReleases_;  // fire on the next poll
};

}  // namespace dinosim
