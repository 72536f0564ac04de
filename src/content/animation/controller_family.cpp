// Controller family files: JSON → ControllerFamily, every problem reported once with the file
// and the field it was found in. Nothing throws out of here.

#include "content/animation/controller_family.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "content/animation/species_clips.h"
#include "platform/io/json_text.h"

namespace dinosim {

namespace {

using nlohmann::json;

// Runs of spaces, commas and tabs separate tokens, so "Idle in 1, 2" gives "Idle", "in", "1" and
// "2". The results are views into `text`, which must outlive them. Text made of separators alone
// gives an empty list.
std::vector<std::string_view> Split(std::string_view text) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == ',' || text[i] == '\t')) ++i;
        std::size_t j = i;
        while (j < text.size() && text[j] != ' ' && text[j] != ',' && text[j] != '\t') ++j;
        if (j > i) out.push_back(text.substr(i, j - i));
        i = j;
    }
    return out;
}

// The position in the name table is cast straight to the enum, so the table and the enum must keep
// the same order. Matching is case sensitive.
std::optional<ControllerParameter> ParameterNamed(std::string_view name) {
    for (std::size_t i = 0; i < kControllerParameterNames.size(); ++i) {
        if (kControllerParameterNames[i] == name) return static_cast<ControllerParameter>(i);
    }
    return std::nullopt;
}

// Together with IsInt this sorts the parameters into three types: one that is in neither list is
// treated as a float. That decides which comparisons and default values are accepted.
bool IsBool(ControllerParameter p) {
    return p == ControllerParameter::Attack || p == ControllerParameter::OnGround;
}
bool IsInt(ControllerParameter p) {
    return p == ControllerParameter::Move || p == ControllerParameter::Idle;
}

// What a default may start a parameter at: the codes players and the AI write, a heading in
// degrees, the pitch from climb (-1) to dive (+1).
std::pair<float, float> DefaultRange(ControllerParameter p) {
    switch (p) {
        case ControllerParameter::Turn:
            return {-360, 360};
        case ControllerParameter::Pitch:
            return {-1, 1};
        default:
            return {-1000, 1000};
    }
}

// The whole token must be used up, so "1.5x" is refused. from_chars also accepts "inf" and "nan",
// which the finite check turns away.
std::optional<float> Number(std::string_view token) {
    float value = 0;
    const char* end = token.data() + token.size();
    auto [ptr, ec] = std::from_chars(token.data(), end, value);
    if (ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::string Quote(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

// Reads one JSON object's fields, reporting the first problem with its path.
class Reader {
  public:
    // Keeps a view of the file name and a reference to the caller's error string, so both must
    // outlive the reader.
    Reader(std::string_view file, std::string& error) : file_(file), error_(error) {}

    // The first message stays and later ones are ignored, so the deepest failure is the one
    // reported while callers unwind. It returns false so that a check can fail in a single return
    // statement.
    bool Fail(const std::string& field, const std::string& problem) {
        if (error_.empty()) {
            error_ = std::string(file_) + ": " + (field.empty() ? "" : field + ": ") + problem;
        }
        return false;
    }

    // An unlisted key is an error, so a misspelt optional field is reported instead of silently
    // having no effect. A new field must be added to the caller's list before it can be read.
    bool Fields(const json& object, const std::string& field,
                std::initializer_list<std::string_view> allowed) {
        if (!object.is_object()) return Fail(field, "must be an object");
        for (const auto& [key, value] : object.items()) {
            if (std::find(allowed.begin(), allowed.end(), key) == allowed.end()) {
                return Fail(field, "unknown field " + Quote(key));
            }
        }
        return true;
    }

    bool String(const json& value, const std::string& field, std::string& out) {
        if (!value.is_string() || value.get<std::string>().empty()) {
            return Fail(field, "must be a non-empty string");
        }
        out = value.get<std::string>();
        return true;
    }

    // A single string counts as a list of one. Entries are appended to `out` without clearing it,
    // and an empty list succeeds and adds nothing.
    bool Strings(const json& value, const std::string& field, std::vector<std::string>& out) {
        if (value.is_string()) {
            out.push_back(value.get<std::string>());
            return true;
        }
        if (!value.is_array()) return Fail(field, "must be a string or a list of strings");
        for (std::size_t i = 0; i < value.size(); ++i) {
            std::string s;
            if (!String(value[i], field + "[" + std::to_string(i) + "]", s)) return false;
            out.push_back(std::move(s));
        }
        return true;
    }

    // Both bounds are included, and the check is made on the double before narrowing. A speed of
    // 0.01 passes its 0.01f minimum because that float widens to slightly less than 0.01.
    bool Float(const json& value, const std::string& field, float low, float high, float& out) {
        if (!value.is_number()) return Fail(field, "must be a number");
        const double v = value.get<double>();
        if (!std::isfinite(v) || v < low || v > high) {
            std::ostringstream s;
            s << "must be in [" << low << ", " << high << "] (got " << v << ")";
            return Fail(field, s.str());
        }
        out = static_cast<float>(v);
        return true;
    }

  private:
    std::string_view file_;
    std::string& error_;
};

// Names gathered while one file is parsed. stateNames must be complete before groups, rest clauses
// or transitions are checked, and groups and conditionSets before anything refers to them with
// "@".
struct Context {
    Reader& r;
    std::map<std::string, std::vector<std::string>> groups;
    std::map<std::string, std::vector<std::string>> conditionSets;
    std::set<std::string> stateNames;
};

// Expands "@group" entries (recursively) and "*" into state names.
bool ExpandStates(Context& ctx, const std::vector<std::string>& entries, const std::string& field,
                  std::vector<std::string>& out, int depth = 0) {
    // The depth limit is what ends a cycle: a group that contains itself recurses until depth 9
    // and then fails, rather than overflowing the stack.
    if (depth > 8) return ctx.r.Fail(field, "groups nest too deep (a cycle?)");
    for (const std::string& entry : entries) {
        if (entry == "*") {
            // The set yields names in sorted order, not in the file's order. Nothing here removes
            // duplicates, so "*" followed by a state's name lists that state twice.
            out.insert(out.end(), ctx.stateNames.begin(), ctx.stateNames.end());
        } else if (entry.starts_with("@")) {
            auto it = ctx.groups.find(entry.substr(1));
            if (it == ctx.groups.end()) return ctx.r.Fail(field, "unknown group " + Quote(entry));
            if (!ExpandStates(ctx, it->second, field, out, depth + 1)) return false;
        } else if (!ctx.stateNames.count(entry)) {
            return ctx.r.Fail(field, "unknown state " + Quote(entry));
        } else {
            out.push_back(entry);
        }
    }
    return true;
}

// Appends the parsed conditions to `out`. The conditions of an "@set" are spliced in where it is
// named, and `rest` is handed down so that a set is parsed under the rules of the place that uses
// it.
bool ReadConditions(Context& ctx, const json& value, const std::string& field, bool rest,
                    std::vector<ConditionDef>& out, int depth = 0) {
    std::vector<std::string> texts;
    if (!ctx.r.Strings(value, field, texts)) return false;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::string item = field + "[" + std::to_string(i) + "]";
        if (texts[i].starts_with("@")) {
            auto it = ctx.conditionSets.find(texts[i].substr(1));
            if (it == ctx.conditionSets.end()) {
                return ctx.r.Fail(item, "unknown condition set " + Quote(texts[i]));
            }
            if (depth > 4) return ctx.r.Fail(item, "condition sets nest too deep");
            // The stored texts are wrapped as a JSON list again so that the same function can read
            // them. Using `item` as the field makes an error path show both the use and the entry,
            // as in "when[1][0]".
            if (!ReadConditions(ctx, json(it->second), item, rest, out, depth + 1)) return false;
            continue;
        }
        ConditionDef c;
        std::string problem;
        if (!ParseCondition(texts[i], rest, c, problem)) return ctx.r.Fail(item, problem);
        // A "|" condition has the AnyOf operator and names no state itself, so its alternatives
        // are checked as well. One level is enough, because the text was split at every "|".
        std::vector<const ConditionDef*> parts{&c};
        for (const ConditionDef& alternative : c.anyOf) parts.push_back(&alternative);
        for (const ConditionDef* d : parts) {
            const bool names = d->op == ConditionOp::With || d->op == ConditionOp::Without;
            if (names && !ctx.stateNames.count(d->state)) {
                return ctx.r.Fail(item, "unknown state " + Quote(d->state));
            }
        }
        out.push_back(std::move(c));
    }
    return true;
}

// Reads everything about a state except "rest", which is allowed as a field here but left to
// ReadRest. The name is not checked for duplicates here; the caller does that when it inserts it.
bool ReadState(Context& ctx, const json& object, const std::string& field, FamilyState& s) {
    Reader& r = ctx.r;
    if (!r.Fields(object, field, {"name", "clip", "speed", "loop", "requires", "rest", "note"})) {
        return false;
    }
    s.field = field;
    // Presence is tested first because operator[] on a const json object must not be given a
    // missing key.
    if (!object.contains("name")) return r.Fail(field, "missing field \"name\"");
    if (!r.String(object["name"], field + ".name", s.name)) return false;
    // A "|" would also break conditions that name the state: ParseCondition would cut "with a|b"
    // into "with a" and "b".
    if (s.name.find('|') != std::string::npos) {
        return r.Fail(field + ".name", "must not contain '|' (the species prefix is added)");
    }
    if (!object.contains("clip")) return r.Fail(field, "missing field \"clip\"");
    const json& clip = object["clip"];
    if (clip.is_object()) {
        // {"sits": "sit_to_sleep", "default": "lie_down"}: the first tag the species has wins.
        for (const auto& [tag, kind] : clip.items()) {
            const std::string f = field + ".clip." + tag;
            std::string name;
            if (!r.String(kind, f, name)) return false;
            if (!ClipKindExists(name)) return r.Fail(f, "unknown clip kind " + Quote(name));
            if (tag == "default") {
                s.clip = name;
            } else if (!IsRequirementTag(tag)) {
                return r.Fail(f, "unknown requirement " + Quote(tag));
            } else {
                s.clipByTag.emplace_back(tag, name);
            }
        }
        // String refuses empty values, so a clip that is still empty here means no "default" entry
        // was seen.
        if (s.clip.empty()) return r.Fail(field + ".clip", "needs a \"default\" clip kind");
    } else {
        if (!r.String(clip, field + ".clip", s.clip)) return false;
        if (!ClipKindExists(s.clip)) {
            return r.Fail(field + ".clip", "unknown clip kind " + Quote(s.clip));
        }
    }
    if (object.contains("speed")) {
        float speed = 0;
        if (!r.Float(object["speed"], field + ".speed", 0.01f, 10, speed)) return false;
        s.speed = speed;
    }
    if (object.contains("loop")) {
        if (!object["loop"].is_boolean()) return r.Fail(field + ".loop", "must be true or false");
        s.loop = object["loop"].get<bool>();
    }
    if (object.contains("requires")) {
        if (!r.Strings(object["requires"], field + ".requires", s.requirements)) return false;
        for (const std::string& tag : s.requirements) {
            if (!IsRequirementTag(tag)) {
                return r.Fail(field + ".requires", "unknown requirement " + Quote(tag));
            }
        }
    }
    return true;
}

// Rest clauses are read once every state name is known ("without" may name a later state).
bool ReadRest(Context& ctx, const json& object, const std::string& field, FamilyState& s) {
    if (!object.contains("rest")) return true;
    const json& rest = object["rest"];
    const std::string f = field + ".rest";
    if (!rest.is_array() || rest.empty()) return ctx.r.Fail(f, "must be a non-empty list");
    // The first entry decides the form. ["!Attack", "OnGround"] is one clause with two conditions,
    // while [["!Attack"], ["OnGround"]] is two clauses with one each.
    const bool alternatives = rest.front().is_array();
    if (!alternatives) {
        std::vector<ConditionDef> clause;
        if (!ReadConditions(ctx, rest, f, true, clause)) return false;
        s.rest.push_back(std::move(clause));
        return true;
    }
    for (std::size_t i = 0; i < rest.size(); ++i) {
        std::vector<ConditionDef> clause;
        if (!ReadConditions(ctx, rest[i], f + "[" + std::to_string(i) + "]", true, clause)) {
            return false;
        }
        s.rest.push_back(std::move(clause));
    }
    return true;
}

// Builds the source states as "from" with "except" taken out, both after expanding groups and "*".
// The group, condition set and state tables in `ctx` must therefore be complete before this is
// called.
bool ReadTransition(Context& ctx, const json& object, const std::string& field,
                    FamilyTransition& t) {
    Reader& r = ctx.r;
    if (!r.Fields(object, field,
                  {"from", "except", "to", "when", "exit", "blend", "offset", "note"})) {
        return false;
    }
    t.field = field;
    for (const char* key : {"from", "to"}) {
        if (!object.contains(key))
            return r.Fail(field, std::string("missing field \"") + key + "\"");
    }
    std::vector<std::string> from, except;
    if (!r.Strings(object["from"], field + ".from", from)) return false;
    if (!ExpandStates(ctx, from, field + ".from", t.from)) return false;
    if (object.contains("except")) {
        if (!r.Strings(object["except"], field + ".except", except)) return false;
        std::vector<std::string> removed;
        if (!ExpandStates(ctx, except, field + ".except", removed)) return false;
        // Removes every copy of an excluded state, which matters because the expansion may have
        // listed it more than once.
        std::erase_if(t.from, [&](const std::string& s) {
            return std::find(removed.begin(), removed.end(), s) != removed.end();
        });
    }
    // The target is one plain state name. Groups and "*" are not expanded here, so "@group" is
    // reported as an unknown state.
    if (!r.String(object["to"], field + ".to", t.to)) return false;
    if (!ctx.stateNames.count(t.to)) return r.Fail(field + ".to", "unknown state " + Quote(t.to));
    // Passing false for `rest` makes ParseCondition refuse "<=" and ">=" in transitions.
    if (object.contains("when") &&
        !ReadConditions(ctx, object["when"], field + ".when", false, t.when)) {
        return false;
    }
    if (object.contains("exit")) {
        float exit = 0;
        if (!r.Float(object["exit"], field + ".exit", 0, 100, exit)) return false;
        t.exitTime = exit;
    }
    if (object.contains("blend") && !r.Float(object["blend"], field + ".blend", 0, 10, t.blend)) {
        return false;
    }
    if (object.contains("offset") &&
        !r.Float(object["offset"], field + ".offset", 0, 1, t.offset)) {
        return false;
    }
    // Tested on the parsed result, so an empty "when" list counts the same as none at all.
    if (t.when.empty() && !t.exitTime) {
        return r.Fail(field, "needs conditions (\"when\") or an exit time (\"exit\")");
    }
    return true;
}

}  // namespace

// Indexes the table without a range check, so `p` must be one of the enum values that have a name
// there.
std::string_view ControllerParameterName(ControllerParameter p) {
    return kControllerParameterNames[static_cast<std::size_t>(p)];
}

// One leading "!" is dropped before the lookup, so a tag and its negated form are both valid. A
// second "!" would stay in the name and fail to match.
bool IsRequirementTag(std::string_view tag) {
    if (tag.starts_with("!")) tag.remove_prefix(1);
    return std::find(kRequirementTags.begin(), kRequirementTags.end(), tag) !=
           kRequirementTags.end();
}

bool IsActionCodeName(std::string_view name) {
    return std::find(kActionCodeNames.begin(), kActionCodeNames.end(), name) !=
           kActionCodeNames.end();
}

// Turns one condition text into `out`, which is reset first and may be partly filled on failure.
// It checks parameters, operators and values, but not whether a state after "with" or "without"
// exists; ReadConditions does that, since it knows the names.
bool ParseCondition(std::string_view text, bool restClause, ConditionDef& out,
                    std::string& problem) {
    out = {};
    out.text = std::string(text);
    // Each side of a "|" is parsed as a condition of its own: "Move == 1 | !Attack" becomes an
    // Equals and an IsFalse alternative. An empty side, as in "Attack |", fails as an empty
    // condition. out.text keeps the whole text.
    if (text.find('|') != std::string_view::npos) {
        out.op = ConditionOp::AnyOf;
        std::size_t start = 0;
        for (;;) {
            const std::size_t bar = text.find('|', start);
            const std::string_view part = text.substr(
                start, bar == std::string_view::npos ? std::string_view::npos : bar - start);
            ConditionDef alternative;
            if (!ParseCondition(part, restClause, alternative, problem)) return false;
            out.anyOf.push_back(std::move(alternative));
            if (bar == std::string_view::npos) break;
            start = bar + 1;
        }
        return true;
    }
    const std::vector<std::string_view> tokens = Split(text);
    if (tokens.empty()) {
        problem = "empty condition";
        return false;
    }
    // Handled before any parameter lookup, since these words are not parameters. The state must be
    // a single token, so a name containing a space or comma cannot be matched this way.
    if (tokens.size() == 2 && (tokens[0] == "with" || tokens[0] == "without")) {
        out.op = tokens[0] == "with" ? ConditionOp::With : ConditionOp::Without;
        out.state = std::string(tokens[1]);
        return true;
    }
    if (tokens.size() == 1) {
        const bool negated = tokens[0].starts_with("!");
        const std::string_view name = negated ? tokens[0].substr(1) : tokens[0];
        const auto p = ParameterNamed(name);
        if (!p) {
            problem = "unknown parameter " + Quote(name);
            return false;
        }
        if (!IsBool(*p)) {
            problem = "parameter " + Quote(name) + " is not a bool; compare it with a value";
            return false;
        }
        out.parameter = *p;
        out.op = negated ? ConditionOp::IsFalse : ConditionOp::IsTrue;
        return true;
    }
    const auto p = ParameterNamed(tokens[0]);
    if (!p) {
        problem = "unknown parameter " + Quote(tokens[0]);
        return false;
    }
    out.parameter = *p;
    if (IsBool(*p)) {
        problem = "bool parameter " + Quote(tokens[0]) + " is tested as \"" +
                  std::string(tokens[0]) + "\" or \"!" + std::string(tokens[0]) + "\"";
        return false;
    }
    // An empty list and a single token have both returned by now, so a second token is sure to
    // exist.
    const std::string_view op = tokens[1];
    struct OpName {
        std::string_view text;
        ConditionOp op;
        bool restOnly;
    };
    constexpr OpName kOps[] = {
        {"==", ConditionOp::Equals, false},   {"!=", ConditionOp::NotEquals, false},
        {"<", ConditionOp::Less, false},      {">", ConditionOp::Greater, false},
        {"<=", ConditionOp::LessEqual, true}, {">=", ConditionOp::GreaterEqual, true},
        {"in", ConditionOp::In, false}};
    const OpName* found = nullptr;
    for (const OpName& o : kOps) {
        if (o.text == op) found = &o;
    }
    if (!found) {
        problem = "unknown comparison " + Quote(op) + " (use ==, !=, <, >, in)";
        return false;
    }
    if (found->restOnly && !restClause) {
        problem = Quote(op) + " only belongs in rest clauses (transitions test < and >)";
        return false;
    }
    out.op = found->op;
    const bool many = out.op == ConditionOp::In;
    // Commas are already gone, so "Move in 1, 2, 3" arrives as five tokens. "in" takes one value
    // or more, and every other operator takes exactly one.
    if ((!many && tokens.size() != 3) || (many && tokens.size() < 3)) {
        problem =
            many ? "\"in\" needs at least one value" : "expected \"<parameter> <op> <value>\"";
        return false;
    }
    // Bool parameters were turned away above, so whatever is not an int here is a float, and those
    // accept only ordering tests.
    const bool exact = out.op == ConditionOp::Equals || out.op == ConditionOp::NotEquals || many;
    if (exact && !IsInt(*p)) {
        problem = "float parameter " + Quote(tokens[0]) + " can only be compared with < or >";
        return false;
    }
    for (std::size_t i = 2; i < tokens.size(); ++i) {
        ConditionOperand operand;
        // Names are tried before numbers, and the operand keeps the code as text instead of
        // turning it into a number here.
        if (IsActionCodeName(tokens[i])) {
            if (*p != ControllerParameter::Idle) {
                problem = "action code " + Quote(tokens[i]) + " only applies to \"Idle\"";
                return false;
            }
            operand.code = std::string(tokens[i]);
        } else if (const auto n = Number(tokens[i])) {
            // A whole value written as a decimal passes: 2.0 rounds to itself, while 2.5 rounds to
            // 2 and is refused.
            if (IsInt(*p) && std::nearbyint(*n) != *n) {
                problem = "integer parameter " + Quote(tokens[0]) + " compared with a fraction";
                return false;
            }
            operand.number = *n;
        } else {
            problem = "not a number or an action code: " + Quote(tokens[i]);
            return false;
        }
        out.operands.push_back(std::move(operand));
    }
    return true;
}

// Returns null when no state has the name. The pointer leads into `states`, so adding or removing
// states can leave it dangling.
const FamilyState* ControllerFamily::FindState(std::string_view name) const {
    for (const FamilyState& s : states) {
        if (s.name == name) return &s;
    }
    return nullptr;
}

// Reads the sections in order of dependence: state names, groups, condition sets, rest clauses,
// then defaults and transitions. Moving a section ahead of one it refers to would make valid names
// look unknown.
bool ParseControllerFamily(std::string_view text, std::string_view file, ControllerFamily& out,
                           std::string& error) {
    error.clear();
    Reader r(file, error);
    json doc;
    if (!ParseJsonText(text, file, doc, error)) return false;
    // "behaviour" is the family's state table and voices, read by the creature code.
    if (!r.Fields(doc, "",
                  {"notes", "species", "default", "defaults", "groups", "conditionSets", "states",
                   "transitions", "behaviour"})) {
        return false;
    }
    ControllerFamily family;
    family.file = std::string(file);
    Context ctx{r, {}, {}, {}};

    if (!doc.contains("species")) return r.Fail("", "missing field \"species\"");
    if (!r.Strings(doc["species"], "species", family.species)) return false;
    if (family.species.empty()) return r.Fail("species", "must name at least one species");
    for (std::size_t i = 1; i < family.species.size(); ++i) {
        const auto& listed = family.species;
        // Searches only the entries before i, and finding nothing returns begin() + i. The error
        // therefore points at the second mention, not the first.
        if (std::find(listed.begin(), listed.begin() + i, listed[i]) != listed.begin() + i) {
            return r.Fail("species[" + std::to_string(i) + "]",
                          "species " + Quote(listed[i]) + " is listed twice");
        }
    }

    if (!doc.contains("states") || !doc["states"].is_array() || doc["states"].empty()) {
        return r.Fail("states", "must be a non-empty list");
    }
    const json& states = doc["states"];
    // First pass over the states. It collects all the names so that groups and conditions may
    // mention a state declared further down.
    for (std::size_t i = 0; i < states.size(); ++i) {
        FamilyState s;
        const std::string field = "states[" + std::to_string(i) + "]";
        if (!ReadState(ctx, states[i], field, s)) return false;
        if (!ctx.stateNames.insert(s.name).second) {
            return r.Fail(field + ".name", "state " + Quote(s.name) + " is declared twice");
        }
        family.states.push_back(std::move(s));
    }

    if (doc.contains("groups")) {
        if (!doc["groups"].is_object()) return r.Fail("groups", "must be an object");
        for (const auto& [name, list] : doc["groups"].items()) {
            std::vector<std::string> entries;
            if (!r.Strings(list, "groups." + name, entries)) return false;
            ctx.groups[name] = std::move(entries);
        }
        // Expands each group once and discards the result, so unknown names and cycles are
        // reported even in a group nothing uses. It needs its own loop because a group may name
        // one that comes later.
        for (const auto& [name, entries] : ctx.groups) {
            std::vector<std::string> expanded;
            if (!ExpandStates(ctx, entries, "groups." + name, expanded)) return false;
        }
    }
    if (doc.contains("conditionSets")) {
        if (!doc["conditionSets"].is_object()) return r.Fail("conditionSets", "must be an object");
        for (const auto& [name, list] : doc["conditionSets"].items()) {
            std::vector<std::string> entries;
            if (!r.Strings(list, "conditionSets." + name, entries)) return false;
            // Stored as plain text and parsed wherever the set is used, because the same text may
            // be valid in a rest clause and refused in a transition.
            ctx.conditionSets[name] = std::move(entries);
        }
    }
    // Second pass over the same list. The first pass added exactly one family state per entry, so
    // index i matches in both.
    for (std::size_t i = 0; i < states.size(); ++i) {
        if (!ReadRest(ctx, states[i], "states[" + std::to_string(i) + "]", family.states[i])) {
            return false;
        }
    }

    // The first state listed is the starting one unless "default" names another.
    family.defaultState = family.states.front().name;
    if (doc.contains("default")) {
        if (!r.String(doc["default"], "default", family.defaultState)) return false;
        if (!ctx.stateNames.count(family.defaultState)) {
            return r.Fail("default", "unknown state " + Quote(family.defaultState));
        }
    }
    if (doc.contains("defaults")) {
        if (!doc["defaults"].is_object()) return r.Fail("defaults", "must be an object");
        for (const auto& [name, value] : doc["defaults"].items()) {
            const auto p = ParameterNamed(name);
            const std::string field = "defaults." + name;
            if (!p) return r.Fail(field, "unknown parameter " + Quote(name));
            // The JSON type must match the parameter's type: true or false for bools, a number for
            // the rest. Checking it first matters because get<bool>() throws on any other type.
            if (IsBool(*p) != value.is_boolean() || (!IsBool(*p) && !value.is_number())) {
                return r.Fail(field, IsBool(*p) ? "must be true or false" : "must be a number");
            }
            float v = 0;
            if (IsBool(*p)) {
                // All defaults share one float map, so bools are stored as 1 or 0.
                v = value.get<bool>() ? 1.0f : 0.0f;
            } else {
                const auto [low, high] = DefaultRange(*p);
                if (!r.Float(value, field, low, high, v)) return false;
            }
            if (IsInt(*p) && std::nearbyint(v) != v) return r.Fail(field, "must be a whole number");
            family.defaults[*p] = v;
        }
    }

    // The list itself is required, but it may be empty.
    if (!doc.contains("transitions") || !doc["transitions"].is_array()) {
        return r.Fail("transitions", "must be a list");
    }
    const json& transitions = doc["transitions"];
    for (std::size_t i = 0; i < transitions.size(); ++i) {
        FamilyTransition t;
        if (!ReadTransition(ctx, transitions[i], "transitions[" + std::to_string(i) + "]", t)) {
            return false;
        }
        family.transitions.push_back(std::move(t));
    }
    // `out` is assigned only once everything has passed, so a failed parse leaves the caller's
    // family unchanged.
    out = std::move(family);
    return true;
}

}  // namespace dinosim
