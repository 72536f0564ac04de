/*
 * Turns the "behaviour" section of a family's JSON file into a SpeciesBehaviour for one species,
 * and keeps the result for later callers. Reader checks and converts the parts, from a single
 * number up to a whole rule, and its first failure stops the reading with a message naming the
 * field. ReadSpeciesBehaviour calls it in a fixed order: the species' names and tags, then voices,
 * then states, because clips need the names and cues need the voices and tags.
 * ParseSpeciesBehaviour works on text it is given, while LoadSpeciesBehaviour and
 * CheckSpeciesBehaviour share one cache through Loaded, failures included.
 */
#include "creature/species/species_behaviour.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "platform/core/log.h"
#include "platform/io/assets_directory.h"
#include "platform/io/input_file.h"
#include "platform/io/json_text.h"

namespace dinosim {

// The position found here is what StateCue::voice stores, so voices must not be reordered or
// removed once cues have been read.
int SpeciesBehaviour::VoiceIndex(std::string_view name) const {
    for (std::size_t i = 0; i < voices.size(); ++i) {
        if (voices[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

// The match is exact, including case: "Jaws" does not satisfy a cue written "if jaws".
bool SpeciesBehaviour::HasTag(std::string_view tag) const {
    return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

namespace {

using Json = nlohmann::json;

// Any run of white space separates words, so operators need blanks around them: "t > 0.5" gives
// three words, while "t>0.5" gives one and is then refused as a window. Empty text gives no words,
// which the callers catch by their word counts.
std::vector<std::string> Words(std::string_view text) {
    std::vector<std::string> words;
    std::istringstream in{std::string(text)};
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// A finite number: from_chars also reads "inf" and "nan", which no field can use.
bool Number(const std::string& word, float& out) {
    const char* end = word.data() + word.size();
    auto [ptr, ec] = std::from_chars(word.data(), end, out);
    // Comparing ptr with end demands that the whole word is the number: "6x" parses as 6 but stops
    // at the x and is refused. On false, out may still have been written, as with "inf", so
    // callers must test the result before using it.
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

// The normalized time of a state, in the windows of its rules.
constexpr float kLatestTime = 100;

// Reads one section; every failure names the field.
class Reader {
  public:
    // Both the source name and the error string are held by reference, not copied, so a Reader
    // must not outlive the call that supplied them.
    Reader(std::string_view source, std::string& error) : source_(source), error_(error) {}

    // Returns false in every case, so that a caller can write "return Fail(...)" and pass the
    // failure up in one step. The message reads source, field, problem, for example
    // "quadruped.json: behaviour.voices: missing".
    bool Fail(const std::string& field, const std::string& problem) {
        error_ = std::string(source_) + ": " + field + ": " + problem;
        return false;
    }

    // "{prefix}1" with the species' names filled in.
    bool Fill(const std::string& text, const std::map<std::string, std::string>& names,
              const std::string& field, std::string& out) {
        // Text is copied character by character up to a "{", then the name between the braces is
        // looked up. For species Carn, "{prefix}1" has its "}" at 7, so the key is "prefix", out
        // becomes "Carn", and copying resumes at 8 with the "1". The inserted name is not scanned
        // again, so braces inside it would stay as they are.
        out.clear();
        for (std::size_t i = 0; i < text.size();) {
            if (text[i] != '{') {
                out += text[i++];
                continue;
            }
            const std::size_t close = text.find('}', i);
            if (close == std::string::npos)
                return Fail(field, "unclosed \"{\" in \"" + text + "\"");
            const std::string key = text.substr(i + 1, close - i - 1);
            const auto it = names.find(key);
            if (it == names.end()) return Fail(field, "no name \"" + key + "\" for this species");
            out += it->second;
            i = close + 1;
        }
        return true;
    }

    // A number within [min, max].
    bool Bounded(const Json& value, const std::string& field, float min, float max, float& out) {
        // get<double> throws on a value that is not a number, so 0 stands in until the type test
        // on the next line rejects it. That test has to stay even where 0 lies within the limits.
        const double v = value.is_number() ? value.get<double>() : 0;
        if (!value.is_number() || !std::isfinite(v) || v < min || v > max) {
            std::ostringstream s;
            s << "must be a number in [" << min << ", " << max << "]";
            return Fail(field, s.str());
        }
        out = static_cast<float>(v);
        return true;
    }

    // A number or [low, high], within [min, max].
    bool Range(const Json& value, const std::string& field, float min, float max, float& lo,
               float& hi) {
        // A single number is a range of no width: 1.2 sets both lo and hi to 1.2.
        if (value.is_number()) {
            if (!Bounded(value, field, min, max, lo)) return false;
            hi = lo;
            return true;
        }
        if (value.is_array() && value.size() == 2) {
            if (!Bounded(value[0], field + "[0]", min, max, lo) ||
                !Bounded(value[1], field + "[1]", min, max, hi)) {
                return false;
            }
            // A reversed pair such as [1.1, 0.9] passes both limit checks but not this one, and
            // falls through to the shared failure below.
            if (lo <= hi) return true;
        }
        return Fail(field, "must be a number or [low, high]");
    }

    bool Voice(const std::string& name, const Json& v,
               const std::map<std::string, std::string>& names, VoiceCue& out) {
        const std::string field = "behaviour.voices." + name;
        if (!v.is_object()) return Fail(field, "must be an object");
        out.name = name;
        // The JSON library hands out an object's keys in sorted order, not in the order of the
        // file. The branches therefore must not depend on one another's results, apart from the
        // test that two clip lists do not occur together.
        for (const auto& [key, value] : v.items()) {
            if (key == "source") {
                const std::string s = value.is_string() ? value.get<std::string>() : "";
                if (s != "voice" && s != "effects")
                    return Fail(field + ".source", "must be \"voice\" or \"effects\"");
                out.source = s == "voice" ? 0 : 1;
            } else if (key == "clips" || key == "footstep" || key == "fall") {
                // A list that was accepted earlier left at least one clip, since empty lists are
                // refused below, so clips already present mean that a second of the three keys was
                // given.
                if (!out.clips.empty()) return Fail(field, "one of clips, footstep, fall");
                out.pick = key == "clips"      ? ClipPick::Random
                           : key == "footstep" ? ClipPick::Footstep
                                               : ClipPick::Fall;
                // Footstep and Fall choose a clip by its position, so their lists need exactly 3
                // and 2 entries. For "clips", want is 0, which stands for any length except none.
                const std::size_t want = key == "footstep" ? 3 : key == "fall" ? 2 : 0;
                if (!value.is_array() || value.empty() || (want && value.size() != want))
                    return Fail(field + "." + key,
                                want ? "must list " + std::to_string(want) + " clips"
                                     : "must list the clips");
                for (const Json& clip : value) {
                    if (!clip.is_string()) return Fail(field + "." + key, "clip names are strings");
                    std::string filled;
                    if (!Fill(clip.get<std::string>(), names, field + "." + key, filled))
                        return false;
                    out.clips.push_back(filled);
                }
            } else if (key == "pitch") {
                if (!Range(value, field + ".pitch", 0.1f, 4, out.pitchMin, out.pitchMax))
                    return false;
            } else if (key == "volume") {
                if (!Range(value, field + ".volume", 0, 4, out.volumeMin, out.volumeMax))
                    return false;
            } else if (key == "marksDead") {
                if (!value.is_boolean()) return Fail(field + ".marksDead", "must be true or false");
                out.marksDead = value.get<bool>();
            } else {
                return Fail(field, "unknown field \"" + key + "\"");
            }
        }
        // The clip list is the one compulsory part; source, pitch, volume and marksDead keep the
        // defaults of VoiceCue when absent.
        if (out.clips.empty()) return Fail(field, "needs clips, footstep or fall");
        return true;
    }

    // "Step 9" or "Bite 6 if jaws".
    bool Cue(const Json& value, const SpeciesBehaviour& b, const std::string& field,
             StateCue& out) {
        // A value that is not a string becomes an empty word list, so the count test below refuses
        // it before w[1] is read. Keep the count first in that condition.
        const std::vector<std::string> w =
            value.is_string() ? Words(value.get<std::string>()) : std::vector<std::string>{};
        float frame = 0;
        if ((w.size() != 2 && w.size() != 4) || !Number(w[1], frame) || frame < 0 || frame > 15 ||
            (w.size() == 4 && w[2] != "if"))
            return Fail(field, "a cue is \"Voice frame\" or \"Voice frame if tag\" (frame 0..15)");
        // Voices must already be in b at this point. "Step 9" becomes the index of Step with frame
        // 9, which is 9/15 = 0.6 of the cycle.
        out.voice = b.VoiceIndex(w[0]);
        if (out.voice < 0) return Fail(field, "unknown voice \"" + w[0] + "\"");
        out.frame = static_cast<int>(frame);
        if (w.size() == 4) out.tag = w[3];
        return true;
    }

    bool Cues(const Json& value, const SpeciesBehaviour& b, const std::string& field,
              std::vector<StateCue>& out) {
        if (!value.is_array()) return Fail(field, "must list cues");
        for (std::size_t i = 0; i < value.size(); ++i) {
            StateCue cue;
            // The cue is checked in full before its tag is considered, so a misspelt voice in
            // "Bite 6 if jaws" fails for species without that tag too.
            if (!Cue(value[i], b, field + "[" + std::to_string(i) + "]", cue)) return false;
            // A cue for a tag this species lacks is not part of its table at all.
            if (cue.tag.empty() || b.HasTag(cue.tag)) out.push_back(cue);
        }
        return true;
    }

    // "t > 0.5", "t < 0.6", "0.4 < t < 0.8", "0.75 <= t < 0.9".
    bool Window(const Json& value, const std::string& field, StateRule& r) {
        const std::vector<std::string> w =
            value.is_string() ? Words(value.get<std::string>()) : std::vector<std::string>{};
        // Sets one end of the window and leaves the other alone, so an end that is not written
        // keeps its default of -1 or 1e9 and stays open. A two-character operator, "<=" or ">=",
        // makes the end inclusive.
        auto bound = [&](const std::string& op, const std::string& number, bool below) {
            float x = 0;
            if (!Number(number, x) || x < 0 || x > kLatestTime) return false;
            // "t > x" and "x < t" bound from below; "t < x" and "x > t" from above.
            if (below) {
                r.after = x, r.afterOrAt = op.size() == 2;
            } else {
                r.before = x, r.beforeOrAt = op.size() == 2;
            }
            return true;
        };
        auto isLess = [](const std::string& op) { return op == "<" || op == "<="; };
        auto isMore = [](const std::string& op) { return op == ">" || op == ">="; };
        bool ok = false;
        // The word count tells the forms apart: three words bound one side, five bound both. "0.75
        // <= t < 0.9" sets after to 0.75 with afterOrAt true, then before to 0.9 with beforeOrAt
        // false, so Holds accepts 0.75 but not 0.9.
        if (w.size() == 3 && w[0] == "t") {
            ok = (isMore(w[1]) && bound(w[1], w[2], true)) ||
                 (isLess(w[1]) && bound(w[1], w[2], false));
        } else if (w.size() == 5 && w[2] == "t" && isLess(w[1]) && isLess(w[3])) {
            ok = bound(w[1], w[0], true) && bound(w[3], w[4], false);
        }
        return ok || Fail(field, "a window is \"t > a\", \"t < b\" or \"a < t < b\" (<= allowed)");
    }

    bool Push(const Json& value, const std::string& field, StateRule& r) {
        const std::vector<std::string> w =
            value.is_string() ? Words(value.get<std::string>()) : std::vector<std::string>{};
        static const std::map<std::string, PushDirection> kDirs = {
            {"forward", PushDirection::Forward},
            {"back", PushDirection::Back},
            {"right", PushDirection::Right},
            {"left", PushDirection::Left},
            {"up", PushDirection::Up}};
        static const std::map<std::string, Gait> kGaits = {
            {"walk", Gait::Walk},     {"run", Gait::Run},         {"back", Gait::Back},
            {"strafe", Gait::Strafe}, {"takeoff", Gait::Takeoff}, {"stranded", Gait::Stranded}};
        // "stop" takes no gait, and r.gait stays at its default.
        if (w.size() == 1 && w[0] == "stop") {
            r.push = PushDirection::Stop;
            return true;
        }
        // Direction comes first and gait second. The order matters because "back" is in both
        // tables: "back walk" moves backwards with the walk gait. Testing count first also keeps
        // the at calls below from throwing.
        if (w.size() == 2 && kDirs.count(w[0]) && kGaits.count(w[1])) {
            r.push = kDirs.at(w[0]);
            r.gait = kGaits.at(w[1]);
            return true;
        }
        return Fail(field,
                    "a push is \"stop\" or \"direction gait\" (forward/back/right/left/up; "
                    "walk/run/back/strafe/takeoff/stranded)");
    }

    bool Rule(const Json& v, SpeciesBehaviour& b, const std::string& field, StateRule& r) {
        if (!v.is_object()) return Fail(field, "a rule is an object");
        for (const auto& [key, value] : v.items()) {
            const std::string f = field + "." + key;
            // Maps the plain true/false keys to their fields, so they share one type check. A new
            // flag needs only an entry here; a key that matches none gives null and goes on to the
            // branches below.
            bool* flag = key == "attack"        ? &r.attack
                         : key == "reset"       ? &r.reset
                         : key == "constrained" ? &r.constrained
                         : key == "levitation"  ? &r.levitation
                         : key == "jump"        ? &r.jump
                         : key == "lean"        ? &r.lean
                         : key == "revive"      ? &r.revive
                                                : nullptr;
            if (flag) {
                if (!value.is_boolean()) return Fail(f, "must be true or false");
                *flag = value.get<bool>();
            } else if (key == "when") {
                if (!Window(value, f, r)) return false;
            } else if (key == "push") {
                if (!Push(value, f, r)) return false;
            } else if (key == "cues") {
                if (!Cues(value, b, f, r.cues)) return false;
            } else if (key == "whileAlive") {
                if (!Cues(value, b, f, r.whileAlive)) return false;
            } else if (key == "action") {
                // Actions are numbered as they are first met, across all states of the species.
                // The first name gets 0, a different one 1, and a later rule repeating the first
                // gets 0 again. The number therefore depends on the file's contents, and code that
                // acts on it should go through b.actions to find the name.
                if (!value.is_string() || value.get<std::string>().empty())
                    return Fail(f, "an action is named");
                const std::string name = value.get<std::string>();
                auto it = std::find(b.actions.begin(), b.actions.end(), name);
                if (it == b.actions.end()) it = b.actions.insert(b.actions.end(), name);
                r.action = static_cast<int>(it - b.actions.begin());
            } else {
                return Fail(field, "unknown field \"" + key + "\"");
            }
        }
        return true;
    }

  private:
    std::string_view source_;
    std::string& error_;
};

}  // namespace

namespace {

// The species' behaviour from the family file's parsed document.
bool ReadSpeciesBehaviour(const Json& doc, std::string_view sourceName, std::string_view species,
                          SpeciesBehaviour& out, std::string& error) {
    Reader r(sourceName, error);
    if (!doc.is_object()) return r.Fail("", "not a JSON object");
    // Indexing a const JSON object with a key it lacks is undefined in this library, which is why
    // each lookup in this function is preceded by a contains test.
    if (!doc.contains("behaviour") || !doc["behaviour"].is_object())
        return r.Fail("behaviour", "missing (the family's state table and voices)");
    const Json& section = doc["behaviour"];
    for (const auto& [key, value] : section.items()) {
        static const std::set<std::string> kKeys = {"notes", "voices",  "pain",  "voiceSet",
                                                    "lean",  "species", "states"};
        // Unknown keys are refused, so a misspelt optional key such as "voiceset" is reported
        // instead of being silently ignored. A new key must be added to this set as well as read
        // below.
        if (!kKeys.count(key)) return r.Fail("behaviour", "unknown field \"" + key + "\"");
    }

    // Everything is gathered in b and moved to out at the very end, so a failure on the way leaves
    // out as it was.
    SpeciesBehaviour b;
    b.species = std::string(species);
    // The species name serves as "prefix" unless the species' own entry defines a string under
    // that key, which then replaces it in clip names. State names further down use b.species and
    // are not affected.
    std::map<std::string, std::string> names = {{"prefix", b.species}};
    const Json* own = nullptr;
    if (section.contains("species") && section["species"].contains(b.species))
        own = &section["species"][b.species];
    if (!own) return r.Fail("behaviour.species", "no entry for " + b.species);
    const std::string speciesField = "behaviour.species." + b.species;
    for (const auto& [key, value] : own->items()) {
        if (key == "tags") {
            if (!value.is_array()) return r.Fail(speciesField + ".tags", "must list tags");
            for (const Json& tag : value) {
                if (!tag.is_string()) return r.Fail(speciesField + ".tags", "tags are strings");
                b.tags.push_back(tag.get<std::string>());
            }
        } else if (key == "lean") {
            continue;  // read with the family's lean below
        } else if (value.is_string()) {
            // Any string key other than "tags" and "lean" becomes a placeholder: an entry "step"
            // fills "{step}" in the clip lists.
            names[key] = value.get<std::string>();
        } else {
            return r.Fail(speciesField + "." + key, "a clip name is a string");
        }
    }
    // A species' own lean replaces the family's as a whole. The two are not merged, so it must
    // give gain, rate and limit itself. With neither present the three stay 0.
    const Json* lean = own->contains("lean")      ? &(*own)["lean"]
                       : section.contains("lean") ? &section["lean"]
                                                  : nullptr;
    if (lean) {
        if (!lean->is_object() || !lean->contains("gain") || !lean->contains("rate") ||
            !lean->contains("limit"))
            return r.Fail("behaviour.lean", "needs gain, rate and limit");
        // The roll is gain × the spine's turn, within ±limit degrees, approached by `rate`.
        if (!r.Bounded((*lean)["gain"], "behaviour.lean.gain", 0, 100, b.lean.gain) ||
            !r.Bounded((*lean)["rate"], "behaviour.lean.rate", 0, 1, b.lean.rate) ||
            !r.Bounded((*lean)["limit"], "behaviour.lean.limit", 0, 90, b.lean.limit))
            return false;
    }

    if (!section.contains("voices") || !section["voices"].is_object())
        return r.Fail("behaviour.voices", "missing");
    // This has to come after the species' names, which fill the clip placeholders, and before the
    // states, whose cues look voices up by name.
    for (const auto& [name, value] : section["voices"].items()) {
        VoiceCue voice;
        if (!r.Voice(name, value, names, voice)) return false;
        b.voices.push_back(std::move(voice));
    }
    // Both lists are optional and read alike; an absent one stays empty.
    for (const auto& [key, list] : {std::pair{"pain", &b.painClips}, {"voiceSet", &b.voiceSet}}) {
        if (!section.contains(key)) continue;
        const std::string field = std::string("behaviour.") + key;
        if (!section[key].is_array()) return r.Fail(field, "must list clip names");
        for (const Json& clip : section[key]) {
            std::string filled;
            if (!clip.is_string()) return r.Fail(field, "clip names are strings");
            if (!r.Fill(clip.get<std::string>(), names, field, filled)) return false;
            list->push_back(filled);
        }
    }

    // Every state named must be one of the family's.
    std::set<std::string> familyStates;
    // Collects the state names from the document's top-level "states" list, which lies outside the
    // behaviour section. Entries without a string name are passed over here, and if the list is
    // missing the set stays empty, so the first state with rules is refused below.
    if (doc.contains("states") && doc["states"].is_array()) {
        for (const Json& s : doc["states"]) {
            if (s.is_object() && s.contains("name") && s["name"].is_string())
                familyStates.insert(s["name"].get<std::string>());
        }
    }
    if (!section.contains("states") || !section["states"].is_object())
        return r.Fail("behaviour.states", "missing");
    for (const auto& [state, value] : section["states"].items()) {
        const std::string field = "behaviour.states." + state;
        if (!familyStates.count(state)) return r.Fail(field, "not a state of this family");
        StateRules rules{state, {}};
        // A state with a single rule may be written as a bare object. It is wrapped in a list of
        // one, so messages call it "[0]" in both spellings. List order is kept, since the first
        // rule whose window holds wins.
        const Json list = value.is_array() ? value : Json::array({value});
        for (std::size_t i = 0; i < list.size(); ++i) {
            StateRule rule;
            if (!r.Rule(list[i], b, field + "[" + std::to_string(i) + "]", rule)) return false;
            rules.rules.push_back(std::move(rule));
        }
        // stateNames and states grow together, so one index serves both: where states[i] is
        // "Walk", stateNames[i] is "Carn|Walk" for species Carn.
        b.stateNames.push_back(b.species + "|" + state);
        b.states.push_back(std::move(rules));
    }
    out = std::move(b);
    return true;
}

}  // namespace

bool ParseSpeciesBehaviour(std::string_view text, std::string_view sourceName,
                           std::string_view species, SpeciesBehaviour& out, std::string& error) {
    // Parses the text afresh at each call, and neither uses the cache nor writes to the log.
    Json doc;
    if (!ParseJsonText(text, sourceName, doc, error)) return false;
    return ReadSpeciesBehaviour(doc, sourceName, species, out, error);
}

namespace {

// A family file read and parsed once, however many species it lists.
struct FamilyDocument {
    Json doc;
    std::string error;  // empty when the file could be read and parsed
};

// Has no lock of its own: the map is protected by the mutex that Loaded holds while calling it. An
// empty slot means the file has not been tried yet. A failed attempt fills the slot too, so its
// error is kept and the file is not read again.
const FamilyDocument& FamilyFile(const std::filesystem::path& file) {
    static std::map<std::string, std::unique_ptr<FamilyDocument>> parsed;
    auto& slot = parsed[file.string()];
    if (!slot) {
        slot = std::make_unique<FamilyDocument>();
        std::string text;
        if (ReadInputFile(file, InputKind::Data, text, slot->error)) {
            ParseJsonText(text, file.filename().string(), slot->doc, slot->error);
        }
    }
    return *slot;
}

struct LoadedBehaviour {
    SpeciesBehaviour behaviour;
    std::string error;  // empty when the file was usable
    // Set once the error has been logged or handed to a caller of CheckSpeciesBehaviour, so that
    // LoadSpeciesBehaviour does not log it again.
    bool reported = false;
};

// Finds or creates the cache entry for a file and species, under a key such as
// "…/quadruped.json|Brach". Entries are never erased, so the returned reference stays valid after
// the lock is released. A failed load is an entry like any other, and editing the file has no
// effect until the program restarts.
LoadedBehaviour& Loaded(std::string_view family, std::string_view species) {
    // Loaded data is immutable and shared by every creature of the species.
    static std::mutex mutex;
    static std::map<std::string, std::unique_ptr<LoadedBehaviour>> loaded;
    const std::filesystem::path file =
        AssetsDirectory() / "controllers" / (std::string(family) + ".json");
    const std::string key = file.string() + "|" + std::string(species);
    std::lock_guard lock(mutex);
    auto& slot = loaded[key];
    if (!slot) {
        slot = std::make_unique<LoadedBehaviour>();
        // From here to the end of the block, family is the parsed document and hides the parameter
        // of the same name.
        const FamilyDocument& family = FamilyFile(file);
        slot->error = family.error;
        // The file's own error is tested first. Reading on with an unusable document would replace
        // that message with a less useful one about the JSON.
        if (!family.error.empty() || !ReadSpeciesBehaviour(family.doc, file.filename().string(),
                                                           species, slot->behaviour, slot->error)) {
            // On failure the entry holds a behaviour with no states or voices but with its species
            // name set, so callers get a usable object.
            slot->behaviour = SpeciesBehaviour{};
            slot->behaviour.species = std::string(species);
        }
    }
    return *slot;
}

}  // namespace

// Returns a reference into the cache, to be used without copying. A failure shows only in the log,
// once per file and species; a caller that must know about it should use CheckSpeciesBehaviour.
const SpeciesBehaviour& LoadSpeciesBehaviour(std::string_view family, std::string_view species) {
    LoadedBehaviour& loaded = Loaded(family, species);
    if (!loaded.error.empty() && !loaded.reported) {
        loaded.reported = true;
        Log::Error(loaded.error);
    }
    return loaded.behaviour;
}

// Fills the same cache entry that LoadSpeciesBehaviour uses, so a successful check also spares the
// later load its reading. On success error is left untouched.
bool CheckSpeciesBehaviour(std::string_view family, std::string_view species, std::string& error) {
    LoadedBehaviour& loaded = Loaded(family, species);
    if (loaded.error.empty()) return true;
    loaded.reported = true;  // the caller reports it
    error = loaded.error;
    return false;
}

}  // namespace dinosim
