// Resolving a controller family for one species and building it: requirements decide which
// states exist, code names become numbers, "in" conditions fan out into one transition per
// value, and transitions that can never fire (an absent code, a missing state) are dropped.

#include "content/animation/species_controller.h"

#include <algorithm>
#include <set>

#include "content/animation/species_clips.h"
#include "platform/animation/animator_controller_builder.h"
#include "platform/core/log.h"
#include "platform/io/assets_directory.h"
#include "platform/io/input_file.h"

namespace dinosim {

namespace {

std::string Quote(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

// A code's value for the species, 0 when it has none.
int CodeValue(const SpeciesData& s, std::string_view name) {
    const SpeciesCodes& c = s.codes;
    // Accepts "idle1" to "idle4": the digit minus '1' gives index 0 to 3. Another fifth character,
    // as in "idle9", falls outside and yields 0, the same as a missing code.
    if (name.starts_with("idle") && name.size() == 5) {
        const int i = name[4] - '1';
        return i >= 0 && i < 4 ? c.idle[i] : 0;
    }
    if (name == "eat") return c.eat;
    if (name == "drink") return c.drink;
    if (name == "sleep") return c.sleep;
    if (name == "rise") return c.rise;
    return 0;
}

bool Meets(const SpeciesData& s, std::string_view tag) {
    // Negation strips one "!" and asks again. An unknown tag is unmet at the end of this function,
    // so its negated form is met.
    if (tag.starts_with("!")) return !Meets(s, tag.substr(1));
    if (tag.starts_with("idle")) {
        // An idle code shared with eating, drinking or sleeping is that action, not an idle.
        const int code = CodeValue(s, tag);
        // With idle2 and eat both 5, "idle2" is unmet while CodeValue still returns 5 for it, so
        // the states and the conditions see the shared code differently.
        return code != 0 && code != s.codes.eat && code != s.codes.drink && code != s.codes.sleep;
    }
    if (IsActionCodeName(tag)) return CodeValue(s, tag) != 0;
    if (tag == "attack") return s.canAttack;
    if (tag == "stranded") return s.pushes.stranded > 0;
    if (tag == "backStep") return s.pushes.back > 0;
    if (tag == "strafe") return s.pushes.strafe > 0;
    // The jump data is optional and is tested before its attack flag is read.
    if (tag == "jumpAttack") return s.jump && s.jump->attack;
    // Four-legged species with a rise code sit down to rest; sauropods rear up instead.
    if (tag == "sits") return s.bodyPlan == BodyPlan::Quadruped && s.codes.rise != 0;
    if (tag == "rears") return s.bodyPlan == BodyPlan::Sauropod;
    if (tag == "swims") return s.canSwim;
    return false;
}

// A condition resolved for a species: always true, never true, or true when any test holds.
struct Resolved {
    // Tests are filled in just for AnyOf; the other two kinds leave the list empty.
    enum Kind { Always, Never, AnyOf } kind = Always;
    std::vector<ParameterTest> tests;
};

// Settles what is fixed for the species (its codes, which states exist) while building, and leaves
// tests on the live parameters for the rest. The tests in one result are alternatives; callers
// combine several results as "all must hold".
Resolved Resolve(const ConditionDef& c, const SpeciesData& s,
                 const std::set<std::string>& present) {
    Resolved r;
    if (c.op == ConditionOp::AnyOf) {
        // Starting from Never makes an empty list, or one whose alternatives are all impossible,
        // never true. One alternative that is always true decides the whole, and the tests of the
        // others are flattened into a single list.
        r.kind = Resolved::Never;
        for (const ConditionDef& alternative : c.anyOf) {
            Resolved a = Resolve(alternative, s, present);
            if (a.kind == Resolved::Always) return a;
            if (a.kind == Resolved::AnyOf) {
                r.kind = Resolved::AnyOf;
                r.tests.insert(r.tests.end(), a.tests.begin(), a.tests.end());
            }
        }
        return r;
    }
    if (c.op == ConditionOp::With || c.op == ConditionOp::Without) {
        const bool wanted = c.op == ConditionOp::With;
        // These ask whether a state was kept for the species, so the answer is known now and needs
        // no parameter.
        r.kind = present.count(c.state) == wanted ? Resolved::Always : Resolved::Never;
        return r;
    }
    if (c.op == ConditionOp::IsTrue || c.op == ConditionOp::IsFalse) {
        r.kind = Resolved::AnyOf;
        // The 0 is a filler: Holds does not read the value for these two operators.
        r.tests.push_back({c.parameter, c.op, 0});
        return r;
    }
    std::vector<float> values;
    for (const ConditionOperand& o : c.operands) {
        // Literal numbers are kept, even 0, but a code the species lacks is dropped. With eat at 4
        // and no drink code, the operands eat, drink and 7 become 4 and 7.
        if (o.code.empty()) {
            values.push_back(o.number);
        } else if (const int code = CodeValue(s, o.code); code != 0) {
            values.push_back(static_cast<float>(code));
        }
    }
    if (values.empty()) {
        // Every operand is a code the species lacks: such a value is never written.
        r.kind = c.op == ConditionOp::NotEquals ? Resolved::Always : Resolved::Never;
        return r;
    }
    r.kind = Resolved::AnyOf;
    const ConditionOp op = c.op == ConditionOp::In ? ConditionOp::Equals : c.op;
    // Duplicate values (two codes with one number) need one test only.
    std::sort(values.begin(), values.end());
    // std::unique removes only adjacent equals, so the sort has to come first: 7, 4, 7 becomes 4,
    // 7.
    values.erase(std::unique(values.begin(), values.end()), values.end());
    for (float v : values) r.tests.push_back({c.parameter, op, v});
    return r;
}

AnimatorConditionMode ModeOf(ConditionOp op) {
    switch (op) {
        case ConditionOp::Equals:
            return AnimatorConditionMode::Equals;
        case ConditionOp::NotEquals:
            return AnimatorConditionMode::NotEquals;
        case ConditionOp::Less:
            return AnimatorConditionMode::Less;
        case ConditionOp::Greater:
            return AnimatorConditionMode::Greater;
        case ConditionOp::IsFalse:
            return AnimatorConditionMode::IfNot;
        default:
            return AnimatorConditionMode::If;
    }
}

std::set<std::string> PresentStates(const ControllerFamily& family, const SpeciesData& s) {
    std::set<std::string> present;
    for (const FamilyState& state : family.states) {
        // All requirements must be met, so a state without any is always present.
        const bool ok = std::all_of(state.requirements.begin(), state.requirements.end(),
                                    [&](const std::string& tag) { return Meets(s, tag); });
        if (ok) present.insert(state.name);
    }
    return present;
}

// States and transition ends both get their names here, so they match in the builder: species "A"
// and state "Walk" give "A|Walk".
std::string FullName(const SpeciesData& s, const std::string& state) {
    return s.name + "|" + state;
}

}  // namespace

// Brings integers, flags and angles to float, flags as 1 or 0, so that one kind of test can
// compare them all.
float ParameterValues::Get(ControllerParameter p) const {
    switch (p) {
        case ControllerParameter::Move:
            return static_cast<float>(move);
        case ControllerParameter::Idle:
            return static_cast<float>(idle);
        case ControllerParameter::Attack:
            return attack ? 1.0f : 0.0f;
        case ControllerParameter::Turn:
            return turn;
        case ControllerParameter::Pitch:
            return pitch;
        case ControllerParameter::OnGround:
            return onGround ? 1.0f : 0.0f;
    }
    return 0;
}

bool ParameterTest::Holds(const ParameterValues& values) const {
    // Equality is exact. That suits Move, Idle and the flags, which are whole numbers; Turn and
    // Pitch match just on the identical float.
    const float v = values.Get(parameter);
    switch (op) {
        case ConditionOp::Equals:
            return v == value;
        case ConditionOp::NotEquals:
            return v != value;
        case ConditionOp::Less:
            return v < value;
        case ConditionOp::Greater:
            return v > value;
        case ConditionOp::LessEqual:
            return v <= value;
        case ConditionOp::GreaterEqual:
            return v >= value;
        case ConditionOp::IsTrue:
            return v != 0;
        case ConditionOp::IsFalse:
            return v == 0;
        // The operators that group or list conditions have no single value to compare; Resolve
        // breaks them down before a test is made.
        default:
            return false;
    }
}

// Reads three levels: some clause must hold, in it all items, and in an item at least one test. No
// clauses means false, while a clause without items is true, because all_of accepts an empty
// range.
bool StateRest::Holds(const ParameterValues& values) const {
    for (const auto& clause : clauses) {
        const bool all = std::all_of(clause.begin(), clause.end(), [&](const auto& item) {
            return std::any_of(item.begin(), item.end(),
                               [&](const ParameterTest& t) { return t.Holds(values); });
        });
        if (all) return true;
    }
    return false;
}

ParameterDomain ParameterDomainOf(const SpeciesData& s) {
    ParameterDomain d;
    d.move = {0, 1, 2, 3, -1, 10, -10};
    d.idle = {0};
    const int codes[] = {s.codes.idle[0], s.codes.idle[1], s.codes.idle[2], s.codes.idle[3],
                         s.codes.eat,     s.codes.drink,   s.codes.sleep,   s.codes.rise};
    // Zero codes and repeats are skipped. Idle codes 1, 2, 0, 0 with eat 2, drink 3 and no sleep
    // or rise give 0, 1, 2, 3, and then -1 is added below.
    for (int code : codes) {
        if (code != 0 && std::find(d.idle.begin(), d.idle.end(), code) == d.idle.end()) {
            d.idle.push_back(code);
        }
    }
    d.idle.push_back(-1);  // dead
    d.attack = {false, true};
    // Flyers, swimmers and jumpers report their ground contact; flyers and swimmers steer up
    // and down (the AI writes any goal pitch in [-1, 1], take-off -0.75, descent 0.25).
    const bool contact = s.canFly || s.canSwim || s.canJump;
    d.onGround = contact ? std::vector<bool>{true, false} : std::vector<bool>{true};
    d.pitch =
        s.canFly || s.canSwim ? std::vector<float>{-1, -0.75f, 0, 0.25f, 1} : std::vector<float>{0};
    return d;
}

bool ControllerLibrary::AddFamily(std::string_view text, std::string_view file,
                                  std::string& error) {
    ControllerFamily family;
    if (!ParseControllerFamily(text, file, family, error)) return false;
    // All names are checked before the family is stored, so a rejected file leaves the library as
    // it was.
    for (const std::string& name : family.species) {
        if (std::find(kSpeciesNames.begin(), kSpeciesNames.end(), name) == kSpeciesNames.end()) {
            error = std::string(file) + ": species: " + Quote(name) + " is not a species";
            return false;
        }
        // This family is not in the list yet, so a hit here comes from one added earlier.
        if (const ControllerFamily* other = FamilyOf(name)) {
            error = std::string(file) + ": species: " + Quote(name) + " is already listed by " +
                    other->file;
            return false;
        }
    }
    families_.push_back(std::move(family));
    return true;
}

bool ControllerLibrary::Load(const std::filesystem::path& dir, std::string& error) {
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    }
    // When the folder cannot be opened the loop above runs zero times, so the error code is tested
    // before the empty list; otherwise it would be reported as a folder without files.
    if (ec) {
        error = dir.string() + ": cannot read the controller folder (" + ec.message() + ")";
        return false;
    }
    if (files.empty()) {
        error = dir.string() + ": no controller family files (*.json)";
        return false;
    }
    // Directory order is unspecified. Sorting makes the family order, and which of two files is
    // blamed for a double listing, the same on each run.
    std::sort(files.begin(), files.end());
    // Up to here a failure keeps the families loaded before. From here on they are gone, and a bad
    // file leaves the library with just the files that sort ahead of it.
    families_.clear();
    for (const auto& path : files) {
        std::string text;
        if (!ReadInputFile(path, InputKind::Data, text, error)) return false;
        if (!AddFamily(text, path.filename().string(), error)) return false;
    }
    return true;
}

// The pointer leads into the vector, so a later AddFamily or Load can invalidate it.
const ControllerFamily* ControllerLibrary::FamilyOf(std::string_view species) const {
    for (const ControllerFamily& f : families_) {
        if (std::find(f.species.begin(), f.species.end(), species) != f.species.end()) return &f;
    }
    return nullptr;
}

bool ControllerLibrary::StateNames(const SpeciesData& species, std::vector<std::string>& out,
                                   std::string& error) const {
    const ControllerFamily* family = FamilyOf(species.name);
    if (!family) {
        error = "species " + Quote(species.name) + ": no controller family lists it";
        return false;
    }
    const std::set<std::string> present = PresentStates(*family, species);
    out.clear();
    // Walks the family's list rather than the set, which is sorted by name, so the names come in
    // the same order as the states Build adds.
    for (const FamilyState& s : family->states) {
        if (present.count(s.name)) out.push_back(FullName(species, s.name));
    }
    return true;
}

// Works in steps that depend on each other: find the family, pick the states present, add
// parameters, then states with clips and rest clauses, then transitions. Everything gathers in a
// local result that is moved to the output at the end, so a failed build leaves the caller's
// object unchanged.
bool ControllerLibrary::Build(const SpeciesData& species, SpeciesController& out,
                              std::string& error, const ClipCache* cache) const {
    const ControllerFamily* family = FamilyOf(species.name);
    if (!family) {
        error = "species " + Quote(species.name) + ": no controller family lists it";
        return false;
    }
    const std::string where = family->file + ": species " + Quote(species.name) + ": ";
    const std::set<std::string> present = PresentStates(*family, species);
    if (!present.count(family->defaultState)) {
        error = where + "default: state " + Quote(family->defaultState) +
                " is left out by its requirements";
        return false;
    }

    using Type = AnimatorParameterType;
    // The family's own default wins over the fallback given here; without one a species starts at
    // rest, on the ground.
    auto defaultOf = [&](ControllerParameter p, float fallback) {
        auto it = family->defaults.find(p);
        return it == family->defaults.end() ? fallback : it->second;
    };
    AnimatorControllerBuilder b(species.name);
    b.AddParameter("Move", Type::Int, defaultOf(ControllerParameter::Move, 0));
    b.AddParameter("Idle", Type::Int, defaultOf(ControllerParameter::Idle, 0));
    b.AddParameter("Attack", Type::Bool, defaultOf(ControllerParameter::Attack, 0));
    b.AddParameter("Turn", Type::Float, defaultOf(ControllerParameter::Turn, 0));
    b.AddParameter("Pitch", Type::Float, defaultOf(ControllerParameter::Pitch, 0));
    b.AddParameter("OnGround", Type::Bool, defaultOf(ControllerParameter::OnGround, 1));

    SpeciesController built;
    built.family = family->file;
    // One clip store serves the whole build, so states that resolve to the same kind share a clip.
    SpeciesClips clips(species, cache);
    for (const FamilyState& s : family->states) {
        if (!present.count(s.name)) continue;
        std::string kind = s.clip;
        // The first tag the species meets picks the clip, so the order of the alternatives
        // matters; with none met the state's plain clip stays.
        for (const auto& [tag, alternative] : s.clipByTag) {
            if (Meets(species, tag)) {
                kind = alternative;
                break;
            }
        }
        std::string problem;
        AnimationClipPtr clip = clips.Get(kind, problem);
        // A kind that is unknown or does not fit the body plan fails the whole build. Unlike an
        // unmet requirement, it does not just leave the state out.
        if (!clip) {
            error = where + s.field + " " + Quote(s.name) + ": clip: " + problem;
            return false;
        }
        auto& state = b.AddState(FullName(species, s.name), clip);
        if (s.speed) state.Speed(*s.speed);
        if (s.loop) state.Loop(*s.loop);
        // Names and rests grow by one entry per state kept, so an index in one list belongs to the
        // same state in the other.
        built.states.push_back(FullName(species, s.name));

        StateRest rest;
        for (const auto& clause : s.rest) {
            std::vector<std::vector<ParameterTest>> items;
            bool possible = true;
            for (const ConditionDef& c : clause) {
                const Resolved r = Resolve(c, species, present);
                // An impossible condition drops its clause, and one that is always true adds no
                // item. A clause whose conditions are all always true is therefore stored empty
                // and holds for any values.
                if (r.kind == Resolved::Never) possible = false;
                if (r.kind == Resolved::AnyOf) items.push_back(r.tests);
            }
            if (possible) rest.clauses.push_back(std::move(items));
        }
        built.rests.push_back(std::move(rest));
    }
    // The check near the top made sure this state is present, so the loop has added it.
    b.SetDefaultState(FullName(species, family->defaultState));

    for (const FamilyTransition& t : family->transitions) {
        // A missing target drops the whole transition, while a missing source below drops just
        // that source.
        if (!present.count(t.to)) continue;
        std::vector<Resolved> conditions;
        bool possible = true;
        for (const ConditionDef& c : t.when) {
            Resolved r = Resolve(c, species, present);
            if (r.kind == Resolved::Never) possible = false;
            if (r.kind == Resolved::AnyOf) conditions.push_back(std::move(r));
        }
        if (!possible) continue;
        // One transition per combination of the conditions' alternatives, in order.
        std::vector<std::vector<ParameterTest>> combos{{}};
        // The list starts with one empty combination, so a transition with no conditions left is
        // still added once. Idle in 4 or 7 together with a second condition of two tests A and B
        // gives four: 4 with A, 4 with B, 7 with A, 7 with B.
        for (const Resolved& r : conditions) {
            std::vector<std::vector<ParameterTest>> next;
            for (const auto& combo : combos) {
                for (const ParameterTest& test : r.tests) {
                    next.push_back(combo);
                    next.back().push_back(test);
                }
            }
            combos = std::move(next);
        }
        // The transitions added are the sources present times the combinations: three sources and
        // four combinations make twelve, all with the same blend, offset and exit time.
        for (const std::string& from : t.from) {
            if (!present.count(from)) continue;
            for (const auto& combo : combos) {
                auto& tb = b.AddTransition(FullName(species, from), FullName(species, t.to));
                for (const ParameterTest& test : combo) {
                    tb.When(std::string(ControllerParameterName(test.parameter)), ModeOf(test.op),
                            test.value);
                }
                if (t.exitTime) tb.ExitTime(*t.exitTime);
                tb.Duration(t.blend).Offset(t.offset);
            }
        }
    }

    built.controller = b.Build();
    // Just the first of the builder's errors is passed on, with a general message when it recorded
    // none.
    if (!built.controller) {
        error = where + (b.errors().empty() ? std::string("the controller does not build")
                                            : b.errors().front());
        return false;
    }
    built.domain = ParameterDomainOf(species);
    // The clip store ends with this function, so its map is copied out; the shared pointers keep
    // the clips alive.
    built.clips = clips.clips();
    out = std::move(built);
    return true;
}

std::filesystem::path DefaultControllerPath() {
    return AssetsDirectory() / "controllers";
}

// Reads all family files again on each call, so it suits one-off use; a caller building many
// species can load one library and call Build on it. Failure is logged and gives null.
AnimatorControllerPtr BuildSpeciesController(const SpeciesData& species) {
    ControllerLibrary library;
    SpeciesController built;
    std::string error;
    if (!library.Load(DefaultControllerPath(), error) || !library.Build(species, built, error)) {
        Log::Error(error);
        return nullptr;
    }
    return built.controller;
}

std::vector<std::string> SpeciesStates(const SpeciesData& species) {
    ControllerLibrary library;
    std::vector<std::string> names;
    std::string error;
    // The second call runs just when loading succeeded, so the logged error belongs to the step
    // that failed. The caller then gets an empty list.
    if (!library.Load(DefaultControllerPath(), error) ||
        !library.StateNames(species, names, error)) {
        Log::Error(error);
        return {};
    }
    return names;
}

}  // namespace dinosim
