/*
 * Turns script text into a time-ordered list of input events and plays it back against game time.
 * Load reads a file and hands its text to Parse, which cuts it into lines and words and has a
 * LineParser fill one event per line, stopping at the first problem. At and Tap add events from
 * code through Insert, which keeps the unfired part of the list sorted. Poll moves a cursor along
 * the list, emits what is due, and holds back the release of a tap until the following call.
 */
#include "platform/input/scripted_input_backend.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/core/log.h"
#include "platform/io/input_file.h"

namespace dinosim {

namespace {

// Game time built from fixed steps drifts below the round numbers scripts are written in
// (ten steps of 0.1 s sum to 0.9999999999999999); this much early still counts as on time.
constexpr double kTimeTolerance = 1e-9;

using Tokens = std::vector<std::string_view>;

// The words are views into `line`, so its characters must outlive the result. A blank line gives
// an empty list. '\r' counts as a blank, so lines ending in "\r\n" leave nothing extra on their
// last word.
Tokens SplitWords(std::string_view line) {
    Tokens tokens;
    const auto isSpace = [](char c) {
        return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
    };
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isSpace(line[i])) ++i;
        const std::size_t start = i;
        while (i < line.size() && !isSpace(line[i])) ++i;
        // After trailing blanks `start` is already the end of the line; the test keeps an empty
        // word out.
        if (i > start) tokens.push_back(line.substr(start, i - start));
    }
    return tokens;
}

// The whole word must be a number, so "1.5s" is refused. from_chars also reads "inf" and "nan",
// which the isfinite test turns away.
std::optional<double> ParseFinite(std::string_view text) {
    double value = 0.0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// `lowerName` must already be lower case, since only `word` is folded.
bool Is(std::string_view word, std::string_view lowerName) {
    if (word.size() != lowerName.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        const char c =
            (word[i] >= 'A' && word[i] <= 'Z') ? static_cast<char>(word[i] - 'A' + 'a') : word[i];
        if (c != lowerName[i]) return false;
    }
    return true;
}

std::string Quoted(std::string_view text) {
    return "'" + std::string(text) + "'";
}

// Reads one non-empty line into `out`; on failure returns the problem.
class LineParser {
  public:
    explicit LineParser(const Tokens& tokens) : tokens_(tokens) {}

    // Here nullopt means success and a string is the problem. There must be at least one token,
    // because tokens_[0] is read at once; the caller skips blank lines first. On failure `out` may
    // already hold the time.
    std::optional<std::string> Parse(ScriptedInputBackend::TimedEvent& out) {
        const auto time = ParseFinite(tokens_[0]);
        if (!time) return "time " + Quoted(tokens_[0]) + " is not a number of seconds";
        if (*time < 0.0) return "time " + std::string(tokens_[0]) + " is negative";
        out.time = *time;
        if (tokens_.size() < 2) {
            return std::string("missing command after the time (key, tap or axis)");
        }

        const std::string_view command = tokens_[1];
        if (Is(command, "key")) return ParseKey(out);
        if (Is(command, "tap")) return ParseTap(out);
        if (Is(command, "axis")) return ParseAxis(out);
        if (Is(command, "touch")) return ParseTouch(out);
        return "unknown command " + Quoted(command) + " (expected key, tap, axis or touch)";
    }

  private:
    std::optional<std::string> ParseKey(ScriptedInputBackend::TimedEvent& out) {
        if (tokens_.size() < 4) return std::string("'key' needs 'down' or 'up' and a key");
        const std::string_view direction = tokens_[2];
        const bool down = Is(direction, "down");
        if (!down && !Is(direction, "up")) {
            return "key direction " + Quoted(direction) + " is neither 'down' nor 'up'";
        }
        const auto key = ParseKeyCode(tokens_[3]);
        if (!key) return "unknown key " + Quoted(tokens_[3]);
        // Extra words are refused rather than ignored, so "0.5 key down w s" fails naming 's'
        // instead of quietly pressing only w.
        if (tokens_.size() > 4) return "unexpected " + Quoted(tokens_[4]) + " after the key";
        out.event = down ? InputEvent::Down(*key) : InputEvent::Up(*key);
        return std::nullopt;
    }

    std::optional<std::string> ParseTap(ScriptedInputBackend::TimedEvent& out) {
        if (tokens_.size() < 3) return std::string("'tap' needs a key");
        const auto key = ParseKeyCode(tokens_[2]);
        if (!key) return "unknown key " + Quoted(tokens_[2]);
        if (tokens_.size() > 3) return "unexpected " + Quoted(tokens_[3]) + " after the key";
        out.event = InputEvent::Down(*key);
        // The script stores one event for a tap, not two: the flag tells Poll to queue the
        // matching release.
        out.tap = true;
        return std::nullopt;
    }

    std::optional<std::string> ParseAxis(ScriptedInputBackend::TimedEvent& out) {
        if (tokens_.size() < 4) return std::string("'axis' needs an axis name and a value");
        // The name may hold spaces ("Mouse X"): every word between "axis" and the value.
        if (InputAxisFromName(JoinedWithSingleSpaces(2, tokens_.size()))) {
            // All the words after "axis" already form an axis name, so the value was left out.
            // "1.5 axis Mouse X" has four words and passes the count test above; without this
            // check its "X" would be taken for the value.
            return "axis " + Quoted(JoinedWithSingleSpaces(2, tokens_.size())) + " needs a value";
        }
        // For "1.5 axis Mouse X 0.25" this joins words 2 and 3 into "Mouse X" and leaves "0.25" as
        // the value. Joining with one space lets the script put several blanks inside the name.
        const std::string name = JoinedWithSingleSpaces(2, tokens_.size() - 1);
        const std::string_view last = tokens_.back();

        const auto axis = InputAxisFromName(name);
        if (!axis) {
            return "unknown axis " + Quoted(name) +
                   " (known: Horizontal, Vertical, Mouse X, Mouse Y)";
        }
        const auto value = ParseFinite(last);
        if (!value) return "axis value " + Quoted(last) + " is not a number";
        // The limit is only for keyboard axes; a mouse axis value is not range-checked here.
        if (IsKeyboardAxis(*axis) && std::abs(*value) > 1.0) {
            return "value " + std::string(last) + " for " + name + " is outside [-1, 1]";
        }
        out.event = InputEvent::Axis(*axis, static_cast<float>(*value));
        return std::nullopt;
    }

    std::optional<std::string> ParseTouch(ScriptedInputBackend::TimedEvent& out) {
        if (tokens_.size() < 4) return std::string("'touch' needs down, move or up and a finger");
        const std::string_view action = tokens_[2];
        InputEvent::Type type;
        if (Is(action, "down")) {
            type = InputEvent::Type::FingerDown;
        } else if (Is(action, "move")) {
            type = InputEvent::Type::FingerMove;
        } else if (Is(action, "up")) {
            type = InputEvent::Type::FingerUp;
        } else {
            return "touch action " + Quoted(action) + " is not down, move or up";
        }
        const auto finger = ParseFinite(tokens_[3]);
        // The number is read as a double, so "2" and "2.0" both pass while "1.5" differs from its
        // floor. The range test also keeps the later cast to int within bounds.
        if (!finger || *finger != std::floor(*finger) || *finger < 0 || *finger > 100) {
            return "finger " + Quoted(tokens_[3]) + " is not a whole number 0..100";
        }
        Vec2 at{0};
        // Counts every word on the line, time and command included: "3.5 touch up 1" has four,
        // while down and move add x and y to make six. A release carries no position, so `at`
        // stays zero.
        const std::size_t expected = type == InputEvent::Type::FingerUp ? 4 : 6;
        if (tokens_.size() < expected) return std::string("'touch' needs the finger's x and y");
        if (tokens_.size() > expected) {
            return "unexpected " + Quoted(tokens_[expected]) + " after the touch";
        }
        if (expected == 6) {
            for (int i = 0; i < 2; ++i) {
                const auto v = ParseFinite(tokens_[4 + i]);
                if (!v || *v < 0 || *v > 1) {
                    return "touch position " + Quoted(tokens_[4 + i]) +
                           " is not a number in [0, 1]";
                }
                at[i] = static_cast<float>(*v);
            }
        }
        out.event = InputEvent::Finger(type, static_cast<int>(*finger), at);
        return std::nullopt;
    }

    // Joins the words from `first` up to but not including `end`.
    std::string JoinedWithSingleSpaces(std::size_t first, std::size_t end) const {
        std::string joined;
        for (std::size_t i = first; i < end; ++i) {
            if (!joined.empty()) joined += ' ';
            joined += tokens_[i];
        }
        return joined;
    }

    // A reference, not a copy: the token list must outlive the parser.
    const Tokens& tokens_;
};

}  // namespace

std::optional<ScriptedInputBackend> ScriptedInputBackend::Load(const std::string& path,
                                                               std::string& error) {
    std::string text;
    if (!ReadInputFile(path, InputKind::Script, text, error)) return std::nullopt;
    return Parse(text, path, error);
}

std::optional<ScriptedInputBackend> ScriptedInputBackend::Parse(std::string_view text,
                                                                std::string_view sourceName,
                                                                std::string& error) {
    ScriptedInputBackend script;
    // The time as the script spelled it, kept for the out-of-order message. It views the caller's
    // characters, so it stays valid while `text` shrinks.
    std::string_view previousTime;
    int lineNumber = 0;
    while (!text.empty()) {
        // Counted before blank and comment lines are skipped, so messages give the real line
        // number in the source.
        ++lineNumber;
        const std::size_t newline = text.find('\n');
        // On a last line without a newline, find returns npos and substr takes all that is left.
        // The comment cut below relies on the same rule.
        std::string_view line = text.substr(0, newline);
        text = newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);

        line = line.substr(0, line.find('#'));
        const Tokens tokens = SplitWords(line);
        if (tokens.empty()) continue;

        // Any failure ends the whole parse: events read from earlier lines are dropped with
        // `script`.
        auto fail = [&](const std::string& problem) {
            error = std::string(sourceName) + ":" + std::to_string(lineNumber) + ": " + problem;
            return std::nullopt;
        };
        TimedEvent timed;
        if (auto problem = LineParser(tokens).Parse(timed)) return fail(*problem);
        // Equal times are allowed and keep their order in the text. Comparing with the last event
        // is enough to leave the whole list sorted, which Poll and Insert depend on.
        if (!script.events_.empty() && timed.time < script.events_.back().time) {
            return fail("time " + std::string(tokens[0]) +
                        " is earlier than the event before it (" + std::string(previousTime) + ")");
        }
        previousTime = tokens[0];
        script.events_.push_back(timed);
    }
    // Clears a message left in the caller's string by an earlier failure.
    error.clear();
    return script;
}

ScriptedInputBackend& ScriptedInputBackend::At(double gameTime, const InputEvent& event) {
    Insert({gameTime, event, false});
    return *this;
}

ScriptedInputBackend& ScriptedInputBackend::Tap(double gameTime, KeyCode key) {
    Insert({gameTime, InputEvent::Down(key), true});
    return *this;
}

void ScriptedInputBackend::Insert(const TimedEvent& timed) {
    // A NaN compares false with everything and would break the ordering that the search below
    // needs.
    if (!std::isfinite(timed.time)) {
        Log::Warning("Input script: ignored an event at a non-finite time");
        return;
    }
    // After every pending event at the same time; an event already due fires on the next poll.
    const auto at = std::upper_bound(
        events_.begin() + static_cast<std::ptrdiff_t>(next_), events_.end(), timed.time,
        [](double time, const TimedEvent& existing) { return time < existing.time; });
    // The search starts at next_, so fired events stay in front of the cursor and next_ needs no
    // change. With events at 1.0 and 2.0 and the first already fired, one added at 0.5 goes in
    // before 2.0 and is next to fire.
    events_.insert(at, timed);
}

void ScriptedInputBackend::Poll(const InputPollContext& context, InputEvents& out) {
    // Releases from the previous poll go out first, even if game time has not moved. Tapping the
    // same key again in this frame therefore gives up, then down. The list must be emptied before
    // the loop below refills it.
    for (KeyCode key : tapReleases_) out.push_back(InputEvent::Up(key));
    tapReleases_.clear();

    while (next_ < events_.size() && events_[next_].time <= context.gameTime + kTimeTolerance) {
        // Only the cursor moves; fired events stay in the list, so Events() still returns the full
        // timeline.
        const TimedEvent& timed = events_[next_++];
        out.push_back(timed.event);
        if (timed.tap) tapReleases_.push_back(timed.event.key);
    }
}

}  // namespace dinosim
