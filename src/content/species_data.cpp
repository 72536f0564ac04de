// Species data loader: JSON text → validated SpeciesData. Every check reports the first problem
// it meets as "<file>: species \"<name>\": field \"<path>\": <problem>"; nothing throws out.

#include "content/species_data.h"

#include <algorithm>
#include <initializer_list>
#include <sstream>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/core/digest.h"
#include "platform/io/assets_directory.h"
#include "platform/io/input_file.h"
#include "platform/io/json_text.h"

namespace dinosim {
namespace {

using nlohmann::json;

// One spelling in the JSON and the enum value it stands for. Each table works both ways: Enum
// looks names up in it, and NameOf turns a value back into text.
template <class E>
using NameEntry = std::pair<std::string_view, E>;

// clang-format off
constexpr NameEntry<BodyPlan> kBodyPlans[] = {
    {"large biped", BodyPlan::LargeBiped}, {"small biped", BodyPlan::SmallBiped},
    {"quadruped", BodyPlan::Quadruped}, {"sauropod", BodyPlan::Sauropod},
    {"sprawler", BodyPlan::Sprawler}, {"flyer", BodyPlan::Flyer}, {"swimmer", BodyPlan::Swimmer},
    {"fish", BodyPlan::Fish}, {"shelled swimmer", BodyPlan::ShelledSwimmer}};
// Spellings are matched exactly, including case, so "quad" would be refused here.
constexpr NameEntry<IkType> kIkTypes[] = {
    {"None", IkType::None}, {"Convex", IkType::Convex}, {"Quad", IkType::Quad},
    {"Flying", IkType::Flying}, {"SmBiped", IkType::SmBiped}, {"LgBiped", IkType::LgBiped}};
constexpr NameEntry<HeadMove> kHeadMoves[] = {
    {"always", HeadMove::Always}, {"never", HeadMove::Never}, {"onGround", HeadMove::OnGround}};
constexpr NameEntry<SwimPushBone> kSwimBones[] = {
    {"Root", SwimPushBone::Root}, {"Neck0", SwimPushBone::Neck0}, {"Head", SwimPushBone::Head}};
constexpr NameEntry<SkinPattern> kPatterns[] = {
    {"plain", SkinPattern::Plain}, {"stripes", SkinPattern::Stripes},
    {"bands", SkinPattern::Bands}, {"spots", SkinPattern::Spots},
    {"mottled", SkinPattern::Mottled}};
// A feature missing from this table cannot be used in a species file and prints as "?" through
// BodyFeatureName.
constexpr NameEntry<BodyFeature> kFeatures[] = {
    {"armor", BodyFeature::Armor}, {"beak", BodyFeature::Beak}, {"claws", BodyFeature::Claws},
    {"crest", BodyFeature::Crest}, {"dome", BodyFeature::Dome},
    {"feathers", BodyFeature::Feathers}, {"frill", BodyFeature::Frill},
    {"horns", BodyFeature::Horns}, {"longSnout", BodyFeature::LongSnout},
    {"osteoderms", BodyFeature::Osteoderms}, {"plates", BodyFeature::Plates},
    {"sail", BodyFeature::Sail}, {"saw", BodyFeature::Saw}, {"spikes", BodyFeature::Spikes},
    {"tailClub", BodyFeature::TailClub}, {"tailSpikes", BodyFeature::TailSpikes},
    {"tentacles", BodyFeature::Tentacles}, {"thumbSpikes", BodyFeature::ThumbSpikes},
    {"toothWhorl", BodyFeature::ToothWhorl}};

// Every key a species object may have at its top level. A field read in ReadSpecies must be listed
// here too, or OnlyKnownKeys rejects the files that use it. Being listed does not make a key
// required: "features" may be left out, and "jump" must be when the species cannot jump.
constexpr std::string_view kSpeciesFields[] = {
    "name", "displayName", "bodyPlan", "statesAs", "herbivorous", "canAttack", "canHeadAttack",
    "canTailAttack", "canWalk", "canJump", "canFly", "canSwim", "lowAltitude", "canInvertBody",
    "baseMass", "damageMultiplier", "armorMultiplier", "ang_T", "crouch_Max", "yaw_Max",
    "pitch_Max", "cameraOffset", "canSledge_ON_thisCreature", "thisCreatureCanSledge", "ikType",
    "head", "codes", "pushes", "jump", "proportions", "colours", "features"};
// clang-format on

template <class E, std::size_t N>
std::string_view NameOf(const NameEntry<E> (&table)[N], E value) {
    // The first entry with the value wins, and a value without an entry gives "?" so that callers
    // always get printable text.
    for (const auto& [name, v] : table)
        if (v == value) return name;
    return "?";
}

template <class E, std::size_t N>
std::string Choices(const NameEntry<E> (&table)[N]) {
    // Builds the quoted, comma-separated list that ends an error message, such as "plain",
    // "stripes", "bands", in table order.
    std::string text;
    for (const auto& [name, v] : table)
        text += (text.empty() ? "\"" : ", \"") + std::string(name) + "\"";
    return text;
}

bool IsSpeciesName(std::string_view name) {
    return std::find(kSpeciesNames.begin(), kSpeciesNames.end(), name) != kSpeciesNames.end();
}

// The stream's default format keeps six significant digits and drops trailing zeros, so a bound of
// 180 prints as 180 and not as 180.000000.
std::string Number(double value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

// An allowed numeric range; open ends exclude their bound.
struct Bounds {
    double lo, hi;
    bool loOpen = false, hiOpen = false;
    // Each end is tested by its own rule. A NaN fails every comparison, so no range contains it.
    bool Contains(double v) const {
        return (loOpen ? v > lo : v >= lo) && (hiOpen ? v < hi : v <= hi);
    }
    // Writes the range in interval notation for error messages: Positive(50) gives "(0, 50]", and
    // the range for yaw_Max gives "[0, 180)".
    std::string Text() const {
        return (loOpen ? "(" : "[") + Number(lo) + ", " + Number(hi) + (hiOpen ? ")" : "]");
    }
};
// For values that must be present in some amount: zero is refused, while `hi` itself is allowed.
constexpr Bounds Positive(double hi) {
    return {0, hi, true, false};
}
// For values where zero is a legal setting, such as a body part the animal does not have.
constexpr Bounds NonNegative(double hi) {
    return {0, hi, false, false};
}

// Where a species is being read, and the first error met.
struct Context {
    // A view and a reference, not copies: the source name and the error string must outlive the
    // Context, which lasts for the reading of one species.
    std::string_view source;
    std::string species;  // its name, or "#n" (position in the file) until the name is known
    std::string& error;

    // Always returns false, so a reader can report and stop in one `return Fail(...)`. It
    // overwrites `error`, so callers must stop at the first failure to keep the first message.
    bool Fail(std::string_view field, std::string_view problem) {
        error = std::string(source) + ": species \"" + species + "\": field \"" +
                std::string(field) + "\": " + std::string(problem);
        return false;
    }
};

// Typed, range-checked reads of one JSON object's fields; `prefix` makes nested field paths
// ("pushes.walk").
class FieldReader {
  public:
    // Keeps references to the context and the JSON object, so the parsed document must outlive the
    // reader. Nested readers share the same context and differ only in object and prefix.
    FieldReader(Context& ctx, const json& object, std::string prefix)
        : ctx_(ctx), object_(object), prefix_(std::move(prefix)) {}

    // A key whose value is null counts as present, so an optional field set to null is still read
    // and fails its type check.
    bool Has(std::string_view key) const { return object_.contains(key); }
    std::string Path(std::string_view key) const { return prefix_ + std::string(key); }
    bool Fail(std::string_view key, std::string_view problem) {
        return ctx_.Fail(Path(key), problem);
    }

    template <class Keys>
    bool OnlyKnownKeys(const Keys& known) {
        // Catches misspelt keys, which would otherwise be ignored: a mistyped optional field would
        // silently keep its default.
        for (const auto& item : object_.items())
            if (std::find(std::begin(known), std::end(known), item.key()) == std::end(known))
                return Fail(item.key(), "unknown field");
        return true;
    }
    // A braced list cannot be deduced as a template argument, so this overload names the type and
    // passes the list on.
    bool OnlyKnownKeys(std::initializer_list<std::string_view> known) {
        return OnlyKnownKeys<std::initializer_list<std::string_view>>(known);
    }

    // Reports a missing key itself, so callers just return when they get null. The pointer leads
    // into the parsed document and is not owned by the caller.
    const json* Value(std::string_view key) {
        auto it = object_.find(key);
        if (it == object_.end()) {
            Fail(key, "missing");
            return nullptr;
        }
        return &*it;
    }

    bool Float(std::string_view key, Bounds bounds, float& out) {
        const json* v = Value(key);
        if (!v) return false;
        if (!v->is_number())
            return Fail(key, std::string("must be a number (got ") + v->type_name() + ")");
        // The range is checked on the double that was read, before it is narrowed, and `out` is
        // written only when every check has passed. The message therefore shows the number as read
        // rather than its float version.
        const double d = v->get<double>();
        if (!bounds.Contains(d))
            return Fail(key, "must be in " + bounds.Text() + " (got " + Number(d) + ")");
        out = static_cast<float>(d);
        return true;
    }

    // Looks the key up and leaves the checks to IntValue, which list elements without a key of
    // their own also use.
    bool Int(std::string_view key, Bounds bounds, int& out) {
        const json* v = Value(key);
        return v && IntValue(*v, Path(key), bounds, out);
    }

    // `path` is the full field path here, such as "codes.idle[2]", so errors go straight to the
    // context; the reader's own Fail would add the prefix a second time.
    bool IntValue(const json& v, const std::string& path, Bounds bounds, int& out) {
        // The test is on how the number is written: 3.0 is stored as a floating-point value and
        // refused, although it is whole.
        if (!v.is_number_integer())
            return ctx_.Fail(path, std::string("must be a whole number (got ") +
                                       (v.is_number() ? "a fraction" : v.type_name()) + ")");
        // Going through double keeps a huge integer huge, so it fails the range check instead of
        // wrapping into a small int.
        const double d = v.get<double>();
        if (!bounds.Contains(d))
            return ctx_.Fail(path, "must be in " + bounds.Text() + " (got " + Number(d) + ")");
        out = static_cast<int>(d);
        return true;
    }

    bool Bool(std::string_view key, bool& out) {
        const json* v = Value(key);
        if (!v) return false;
        // Only a JSON true or false is accepted; 0, 1 and "true" are refused instead of being
        // converted.
        if (!v->is_boolean())
            return Fail(key, std::string("must be true or false (got ") + v->type_name() + ")");
        out = v->get<bool>();
        return true;
    }

    bool String(std::string_view key, std::string& out) {
        const json* v = Value(key);
        if (!v) return false;
        if (!v->is_string())
            return Fail(key, std::string("must be a string (got ") + v->type_name() + ")");
        out = v->get<std::string>();
        return true;
    }

    // Reads the string first, so a missing key or a wrong type gets its own message. A word that
    // is not in the table is reported along with all the accepted ones, and `out` then keeps its
    // old value.
    template <class E, std::size_t N>
    bool Enum(std::string_view key, const NameEntry<E> (&table)[N], std::string_view what, E& out) {
        std::string text;
        if (!String(key, text)) return false;
        for (const auto& [name, value] : table)
            if (name == text) {
                out = value;
                return true;
            }
        return Fail(key, "unknown " + std::string(what) + " \"" + text + "\" (expected one of " +
                             Choices(table) + ")");
    }

    // A nested object that must be there.
    const json* Object(std::string_view key) {
        // Null here means that Value has already reported the missing key, so it is passed on
        // without a second message.
        const json* v = Value(key);
        if (v && !v->is_object()) {
            Fail(key, std::string("must be an object (got ") + v->type_name() + ")");
            return nullptr;
        }
        return v;
    }

    // `key` must be absent for this species; `reason` says why.
    bool Forbid(std::string_view key, std::string_view reason) {
        // True when the key is absent. A field that has no effect on this kind of species is an
        // error even if its value would be valid, so a file cannot hold settings that do nothing.
        return !Has(key) || Fail(key, "not used by this species (" + std::string(reason) + ")");
    }

    Context& ctx() { return ctx_; }

  private:
    Context& ctx_;
    const json& object_;
    std::string prefix_;
};

// Together with IsAquaticPlan and the flyer this covers the nine body plans in the name table,
// each in exactly one group. A new plan must join a group, because ReadPushes and ReadProportions
// choose their fields by it.
bool IsLandPlan(BodyPlan plan) {
    return plan == BodyPlan::LargeBiped || plan == BodyPlan::SmallBiped ||
           plan == BodyPlan::Quadruped || plan == BodyPlan::Sauropod || plan == BodyPlan::Sprawler;
}

bool IsAquaticPlan(BodyPlan plan) {
    return plan == BodyPlan::Swimmer || plan == BodyPlan::Fish || plan == BodyPlan::ShelledSwimmer;
}

// The chain stops at the first field that fails, leaving the earlier ones already stored in
// `head`. That does no harm, since ReadSpecies then fails and its caller drops the whole species.
bool ReadHead(FieldReader& parent, HeadSteering& head) {
    const json* object = parent.Object("head");
    if (!object) return false;
    FieldReader r(parent.ctx(), *object, "head.");
    return r.OnlyKnownKeys({"maxX", "maxY", "canMoveHead", "t"}) &&
           r.Float("maxX", NonNegative(180), head.maxX) &&
           r.Float("maxY", NonNegative(90), head.maxY) &&
           r.Enum("canMoveHead", kHeadMoves, "head mode", head.canMoveHead) &&
           r.Float("t", Positive(10), head.t);
}

bool ReadCodes(FieldReader& parent, SpeciesCodes& codes) {
    const json* object = parent.Object("codes");
    if (!object) return false;
    FieldReader r(parent.ctx(), *object, "codes.");
    if (!r.OnlyKnownKeys({"idle", "eat", "drink", "sleep", "rise"})) return false;
    const json* idle = r.Value("idle");
    if (!idle) return false;
    // The list must fill the fixed array exactly, which also keeps the indexing below within both
    // of them.
    if (!idle->is_array() || idle->size() != codes.idle.size())
        return r.Fail("idle", "must be a list of 4 idle codes");
    constexpr Bounds kCode = NonNegative(99);
    for (std::size_t i = 0; i < codes.idle.size(); ++i)
        if (!r.IntValue((*idle)[i], "codes.idle[" + std::to_string(i) + "]", kCode, codes.idle[i]))
            return false;
    // The other idle codes may be 0, but the first may not, so every species has at least one idle
    // code that is not 0.
    if (codes.idle[0] == 0) return r.Fail("idle", "the first idle code must not be 0");
    // Eating needs a code from 1 up, while drinking, sleeping and rising also accept 0.
    return r.Int("eat", {1, 99}, codes.eat) && r.Int("drink", kCode, codes.drink) &&
           r.Int("sleep", kCode, codes.sleep) && r.Int("rise", kCode, codes.rise);
}

// Which pushes are required, optional or forbidden depends on `bodyPlan`, `canSwim` and `canWalk`,
// so those must be in `s` before this runs.
bool ReadPushes(FieldReader& parent, const SpeciesData& s, Pushes& p) {
    const json* object = parent.Object("pushes");
    if (!object) return false;
    FieldReader r(parent.ctx(), *object, "pushes.");
    if (!r.OnlyKnownKeys({"walk", "run", "back", "strafe", "swimBack", "swimForward", "swimSide",
                          "swimFast", "stranded", "swimBone", "takeoff", "flight", "flightPitch"}))
        return false;
    constexpr Bounds kPush = Positive(1000);
    constexpr Bounds kOptionalPush = NonNegative(1000);
    const bool flyer = s.bodyPlan == BodyPlan::Flyer;

    if (IsLandPlan(s.bodyPlan) || flyer) {
        // Walking and running are required of land animals and flyers alike; the two differ only
        // in the backward and sideways pushes handled next.
        if (!r.Float("walk", kPush, p.walk) || !r.Float("run", kPush, p.run)) return false;
        // Some flyers have no backward or sideways steps on the ground.
        if (flyer) {
            if ((r.Has("back") && !r.Float("back", kOptionalPush, p.back)) ||
                (r.Has("strafe") && !r.Float("strafe", kOptionalPush, p.strafe)))
                return false;
        } else if (!r.Float("back", kPush, p.back) || !r.Float("strafe", kPush, p.strafe)) {
            return false;
        }
    } else {
        constexpr std::string_view kWhy = "only walkers and flyers have ground gaits";
        if (!r.Forbid("walk", kWhy) || !r.Forbid("run", kWhy) || !r.Forbid("back", kWhy) ||
            !r.Forbid("strafe", kWhy))
            return false;
    }

    // Swimming depends on the capability and not on the body plan, so a land animal with canSwim
    // must give all five fields as well.
    if (s.canSwim) {
        if (!r.Float("swimBack", kPush, p.swimBack) ||
            !r.Float("swimForward", kPush, p.swimForward) ||
            !r.Float("swimSide", kPush, p.swimSide) || !r.Float("swimFast", kPush, p.swimFast) ||
            !r.Enum("swimBone", kSwimBones, "bone", p.swimBone))
            return false;
    } else {
        constexpr std::string_view kWhy = "only species that can swim have swimming pushes";
        for (std::string_view key : {"swimBack", "swimForward", "swimSide", "swimFast", "swimBone"})
            if (!r.Forbid(key, kWhy)) return false;
    }

    // A swimmer that cannot walk may leave "stranded" out and then keeps the default from Pushes.
    // For all other species the key is an error.
    if (s.canSwim && !s.canWalk) {
        if (r.Has("stranded") && !r.Float("stranded", kOptionalPush, p.stranded)) return false;
    } else if (!r.Forbid("stranded", "only swimmers that cannot walk flop when stranded")) {
        return false;
    }

    // Unlike the other two, `flightPitch` may be 0, but a flyer still has to state it.
    if (flyer)
        return r.Float("takeoff", kPush, p.takeoff) && r.Float("flight", kPush, p.flight) &&
               r.Float("flightPitch", kOptionalPush, p.flightPitch);
    constexpr std::string_view kWhy = "only flyers take off and fly";
    return r.Forbid("takeoff", kWhy) && r.Forbid("flight", kWhy) && r.Forbid("flightPitch", kWhy);
}

// `jump` has a value exactly when the species can jump: a jumper must give the whole object, and
// for the others the key is forbidden.
bool ReadJump(FieldReader& parent, const SpeciesData& s, std::optional<JumpData>& jump) {
    if (!s.canJump) return parent.Forbid("jump", "only species with canJump jump");
    const json* object = parent.Object("jump");
    if (!object) return false;
    FieldReader r(parent.ctx(), *object, "jump.");
    // Fields go into a local first, so `jump` stays empty unless all of them are valid.
    JumpData j;
    if (!r.OnlyKnownKeys({"impulse", "scalesWithMultiplier", "carryRun", "carryWalk", "attack"}) ||
        !r.Float("impulse", Positive(50), j.impulse) ||
        !r.Bool("scalesWithMultiplier", j.scalesWithMultiplier) ||
        !r.Float("carryRun", NonNegative(1000), j.carryRun) ||
        !r.Float("carryWalk", NonNegative(1000), j.carryWalk) || !r.Bool("attack", j.attack))
        return false;
    jump = j;
    return true;
}

// Reads the sizes every species has, checks that they fit together, then handles wings, fins and
// shells by body plan. It needs `bodyPlan` and `canWalk` to be set already.
bool ReadProportions(FieldReader& parent, const SpeciesData& s, BodyProportions& p) {
    const json* object = parent.Object("proportions");
    if (!object) return false;
    FieldReader r(parent.ctx(), *object, "proportions.");
    constexpr Bounds kSize = Positive(200);
    constexpr Bounds kPart = NonNegative(200);
    if (!r.OnlyKnownKeys({"length", "bodyWidth", "hipHeight", "neckLength", "tailLength",
                          "headLength", "legLength", "armLength", "wingSpan", "finSize",
                          "shellSize"}) ||
        !r.Float("length", kSize, p.length) || !r.Float("bodyWidth", kSize, p.bodyWidth) ||
        !r.Float("hipHeight", kSize, p.hipHeight) || !r.Float("neckLength", kPart, p.neckLength) ||
        !r.Float("tailLength", kPart, p.tailLength) ||
        !r.Float("headLength", kSize, p.headLength) || !r.Float("legLength", kPart, p.legLength) ||
        !r.Float("armLength", kPart, p.armLength))
        return false;
    // The range check lets the leg length be 0 for animals without legs, so walkers need this
    // extra test.
    if (s.canWalk && p.legLength <= 0) return r.Fail("legLength", "a walker needs legs (got 0)");
    // What is left of the length is the trunk, which must be longer than zero. A length of 12 with
    // a neck of 2, a tail of 5 and a head of 1.5 leaves 3.5; equal values are refused.
    const float parts = p.neckLength + p.tailLength + p.headLength;
    if (parts >= p.length)
        return r.Fail("length", "must exceed neckLength + tailLength + headLength (" +
                                    Number(p.length) + " <= " + Number(parts) + ")");

    if (s.bodyPlan == BodyPlan::Flyer) {
        if (!r.Float("wingSpan", kSize, p.wingSpan)) return false;
    } else if (!r.Forbid("wingSpan", "only flyers have wings")) {
        return false;
    }
    if (IsAquaticPlan(s.bodyPlan)) {
        if (!r.Float("finSize", kSize, p.finSize)) return false;
    } else if (!r.Forbid("finSize", "only swimmers, fish and shelled swimmers have fins")) {
        return false;
    }
    // Three rules for the shell: required for shelled swimmers, optional for plain swimmers,
    // forbidden for all others.
    if (s.bodyPlan == BodyPlan::ShelledSwimmer) return r.Float("shellSize", kSize, p.shellSize);
    if (s.bodyPlan == BodyPlan::Swimmer)
        return !r.Has("shellSize") || r.Float("shellSize", kSize, p.shellSize);
    return r.Forbid("shellSize", "only shelled swimmers and turtles have shells");
}

// Returns -1 for anything that is not a hex digit, which ReadColour tests for before it uses the
// result.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool ReadColour(FieldReader& r, std::string_view key, Color& out) {
    std::string text;
    if (!r.String(key, text)) return false;
    float channels[3];
    // The length is tested before the characters, so an empty string never has its first character
    // read and the loop below stays inside the text.
    bool ok = text.size() == 7 && text[0] == '#';
    for (int i = 0; ok && i < 3; ++i) {
        // Channel i takes characters 1 + 2i and 2 + 2i, after the '#'. "#FF8000" gives 255, 128
        // and 0, which become 1.0, about 0.5 and 0.
        const int hi = HexDigit(text[1 + 2 * i]), lo = HexDigit(text[2 + 2 * i]);
        ok = hi >= 0 && lo >= 0;
        channels[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    if (!ok) return r.Fail(key, "must be a colour \"#RRGGBB\" (got \"" + text + "\")");
    // The text has no place for alpha, so the colour is always opaque.
    out = Color{channels[0], channels[1], channels[2], 1.0f};
    return true;
}

bool ReadColours(FieldReader& parent, SkinColours& c) {
    const json* object = parent.Object("colours");
    if (!object) return false;
    FieldReader r(parent.ctx(), *object, "colours.");
    return r.OnlyKnownKeys({"primary", "secondary", "belly", "pattern"}) &&
           ReadColour(r, "primary", c.primary) && ReadColour(r, "secondary", c.secondary) &&
           ReadColour(r, "belly", c.belly) && r.Enum("pattern", kPatterns, "pattern", c.pattern);
}

bool ReadFeatures(FieldReader& r, std::vector<BodyFeature>& features) {
    // The one optional key of every species: without it the list stays empty and the animal has no
    // special features.
    if (!r.Has("features")) return true;
    const json* list = r.Value("features");
    if (!list->is_array()) return r.Fail("features", "must be a list of feature names");
    for (std::size_t i = 0; i < list->size(); ++i) {
        const json& item = (*list)[i];
        const std::string path = "features[" + std::to_string(i) + "]";
        // An item that is not a string matches nothing, so a number or null in the list gets the
        // same "unknown feature" message as a misspelt name.
        auto found =
            std::find_if(std::begin(kFeatures), std::end(kFeatures), [&](const auto& entry) {
                return item.is_string() && item.get<std::string>() == entry.first;
            });
        if (found == std::end(kFeatures))
            return r.ctx().Fail(path, "unknown feature " + item.dump() + " (expected one of " +
                                          Choices(kFeatures) + ")");
        // Compares the enum values already collected, so `features` must be empty when reading
        // starts, as it is for a fresh SpeciesData.
        if (std::find(features.begin(), features.end(), found->second) != features.end())
            return r.ctx().Fail(path, "feature " + item.dump() + " listed twice");
        features.push_back(found->second);
    }
    return true;
}

// Fills `s` in a fixed order. The name comes first because messages use it, and the body plan and
// the capabilities come before the pushes, jump and proportions, whose rules depend on them.
// Moving one of those groups up would check it against default values. On failure `s` is left half
// filled and must be dropped.
bool ReadSpecies(Context& ctx, const json& object, SpeciesData& s) {
    FieldReader r(ctx, object, "");
    if (!r.String("name", s.name)) return false;
    // From here on errors name the species; until now they could only give its position, such as
    // "#3". An unknown name is still quoted, which helps to find a typo.
    ctx.species = s.name;
    if (!IsSpeciesName(s.name)) return r.Fail("name", "unknown species name");
    if (!r.OnlyKnownKeys(kSpeciesFields)) return false;
    if (!r.String("displayName", s.displayName)) return false;
    if (s.displayName.empty()) return r.Fail("displayName", "must not be empty");
    if (!r.Enum("bodyPlan", kBodyPlans, "body plan", s.bodyPlan) ||
        !r.String("statesAs", s.statesAs))
        return false;
    // This only proves that the name exists. Whether that species owns its states can be told only
    // with the whole set loaded, so CheckSpeciesSet tests it.
    if (!IsSpeciesName(s.statesAs))
        return r.Fail("statesAs", "unknown species name \"" + s.statesAs + "\"");

    // clang-format off
    const std::pair<std::string_view, bool*> capabilities[] = {
        {"herbivorous", &s.herbivorous}, {"canAttack", &s.canAttack},
        {"canHeadAttack", &s.canHeadAttack}, {"canTailAttack", &s.canTailAttack},
        {"canWalk", &s.canWalk}, {"canJump", &s.canJump}, {"canFly", &s.canFly},
        {"canSwim", &s.canSwim}, {"lowAltitude", &s.lowAltitude},
        {"canInvertBody", &s.canInvertBody},
        {"canSledge_ON_thisCreature", &s.canSledge_ON_thisCreature},
        {"thisCreatureCanSledge", &s.thisCreatureCanSledge}};
    // clang-format on
    for (const auto& [key, flag] : capabilities)
        if (!r.Bool(key, *flag)) return false;

    // A yaw_Max of 180 or a pitch_Max of 90 would divide by zero in head aiming.
    return r.Float("baseMass", Positive(100000), s.baseMass) &&
           r.Float("damageMultiplier", Positive(100), s.damageMultiplier) &&
           r.Float("armorMultiplier", Positive(100), s.armorMultiplier) &&
           r.Float("ang_T", Positive(1), s.ang_T) &&
           r.Float("crouch_Max", NonNegative(100), s.crouch_Max) &&
           r.Float("yaw_Max", {0, 180, false, true}, s.yaw_Max) &&
           r.Float("pitch_Max", {0, 90, false, true}, s.pitch_Max) &&
           r.Float("cameraOffset", Positive(1000), s.cameraOffset) &&
           r.Enum("ikType", kIkTypes, "ground model", s.ikType) && ReadHead(r, s.head) &&
           ReadCodes(r, s.codes) && ReadPushes(r, s, s.pushes) && ReadJump(r, s, s.jump) &&
           ReadProportions(r, s, s.proportions) && ReadColours(r, s.colours) &&
           ReadFeatures(r, s.features);
}

// Parses and validates one text, appending to `out`. When `fileSpecies` is not empty, a text
// holding a single species object must hold that species (files are named after their species).
bool ParseSpeciesText(std::string_view text, std::string_view source, std::string_view fileSpecies,
                      std::vector<SpeciesData>& out, std::string& error) {
    json document;
    if (!ParseJsonText(text, source, document, error)) return false;
    // One object and a list of objects are both accepted and share the loop below; a single object
    // is treated as a list of one.
    const bool single = document.is_object();
    if (!single && !document.is_array()) {
        error = std::string(source) + ": expected a species object or a list of them";
        return false;
    }
    if (document.is_array() && document.empty()) {
        error = std::string(source) + ": the list holds no species";
        return false;
    }

    // Species gather here and reach `out` only when the whole text is valid, so an error in the
    // third entry does not leave the first two behind.
    std::vector<SpeciesData> added;
    // The digest covers the whole text, so species from one list share it, and a change to any of
    // them changes it for all.
    const std::uint64_t digest = Digest().Add(text.data(), text.size()).value();
    const std::size_t count = single ? 1 : document.size();
    for (std::size_t i = 0; i < count; ++i) {
        const json& object = single ? document : document[i];
        // The position counts from 1, so the first entry of a list is "#1" until its name has been
        // read.
        Context ctx{source, "#" + std::to_string(i + 1), error};
        if (!object.is_object()) {
            error = std::string(source) + ": species \"" + ctx.species + "\": not an object";
            return false;
        }
        SpeciesData s;
        if (!ReadSpecies(ctx, object, s)) return false;
        // Lists are exempt, as are callers that pass an empty name, such as LoadSpeciesFromJson.
        if (single && !fileSpecies.empty() && s.name != fileSpecies)
            return ctx.Fail("name",
                            "the file must be named after its species (" + s.name + ".json)");
        // Looks in earlier files first and then in this text, so a repeat is caught in either
        // place. The pointer is used before the push below, which could move the elements it
        // points to.
        const SpeciesData* previous = FindSpecies(out, s.name);
        if (!previous) previous = FindSpecies(added, s.name);
        if (previous)
            return ctx.Fail("name",
                            "duplicate species, already loaded from " + previous->sourceFile);
        s.sourceFile = std::string(source);
        s.sourceDigest = digest;
        added.push_back(std::move(s));
    }
    for (auto& s : added) out.push_back(std::move(s));
    return true;
}

bool LoadOneFile(const std::filesystem::path& file, bool namedAfterSpecies,
                 std::vector<SpeciesData>& out, std::string& error) {
    std::string text;
    if (!ReadInputFile(file, InputKind::Data, text, error)) return false;
    // With the rule on, "Carn.json" must hold the species "Carn". An empty stem turns the check
    // off.
    const std::string stem = namedAfterSpecies ? file.stem().string() : std::string();
    return ParseSpeciesText(text, file.string(), stem, out, error);
}

bool LoadDirectory(const std::filesystem::path& dir, std::vector<SpeciesData>& out,
                   std::string& error) {
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    // With an error code the iterator does not throw: a failure to open or to advance sets `ec`
    // and ends the loop, and the test after it reports both cases.
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        // Whatever is there goes to the reader, which names a FIFO or folder planted among
        // the species files instead of the loader reporting that species as missing.
        if (it->path().extension() == ".json") files.push_back(it->path());
    if (ec) {
        error = dir.string() + ": cannot be listed (" + ec.message() + ")";
        return false;
    }
    if (files.empty()) {
        error = dir.string() + ": holds no species files (*.json)";
        return false;
    }
    // The system lists a directory in no fixed order. Sorting makes the files load, and the first
    // error appear, in the same order on every run.
    std::sort(files.begin(), files.end());
    for (const auto& file : files)
        if (!LoadOneFile(file, true, out, error)) return false;
    return true;
}

// Gives the name's place in kSpeciesNames, or one past the last place for an unknown name, so
// callers must compare the result with kSpeciesCount unless the name was checked before.
std::size_t CanonicalIndex(std::string_view name) {
    return static_cast<std::size_t>(std::find(kSpeciesNames.begin(), kSpeciesNames.end(), name) -
                                    kSpeciesNames.begin());
}

}  // namespace

std::string_view BodyPlanName(BodyPlan plan) {
    return NameOf(kBodyPlans, plan);
}
std::string_view IkTypeName(IkType type) {
    return NameOf(kIkTypes, type);
}
std::string_view BodyFeatureName(BodyFeature feature) {
    return NameOf(kFeatures, feature);
}

bool SpeciesData::HasFeature(BodyFeature feature) const {
    // A linear search, fit for the short list of distinct features that a species file gives.
    return std::find(features.begin(), features.end(), feature) != features.end();
}

std::filesystem::path DefaultSpeciesPath() {
    return AssetsDirectory() / "species";
}

// Appends to `out` and does not ask for a complete set, so a text with a single species is enough
// here; CheckSpeciesSet is left to the caller. Exceptions from parsing or reading come back as an
// error text.
bool LoadSpeciesFromJson(std::string_view text, std::string_view sourceName,
                         std::vector<SpeciesData>& out, std::string& error) {
    try {
        return ParseSpeciesText(text, sourceName, {}, out, error);
    } catch (const std::exception& e) {
        error = std::string(sourceName) + ": " + e.what();
        return false;
    }
}

bool CheckSpeciesSet(const std::vector<SpeciesData>& all, std::string_view sourceName,
                     std::string& error) {
    // One slot per known species, null until it is found. The pointers lead into `all`, which
    // stays unchanged during the check.
    std::array<const SpeciesData*, kSpeciesCount> byName{};
    for (const auto& s : all) {
        const std::size_t i = CanonicalIndex(s.name);
        if (i >= kSpeciesCount) {
            error =
                s.sourceFile + ": species \"" + s.name + "\": field \"name\": unknown species name";
            return false;
        }
        // Needed even though the parser refuses repeats, because the set passed in may have been
        // put together some other way.
        if (byName[i]) {
            error = s.sourceFile + ": species \"" + s.name +
                    "\": field \"name\": duplicate species, already loaded from " +
                    byName[i]->sourceFile;
            return false;
        }
        byName[i] = &s;
    }
    // All the absent species are collected into one message, so an incomplete set can be completed
    // in one go rather than one error at a time.
    std::string missing;
    for (std::size_t i = 0; i < kSpeciesCount; ++i)
        if (!byName[i])
            missing += (missing.empty() ? "\"" : ", \"") + std::string(kSpeciesNames[i]) + "\"";
    if (!missing.empty()) {
        error = std::string(sourceName) + ": species " + missing + " missing; the game needs all " +
                std::to_string(kSpeciesCount) + " species exactly once";
        return false;
    }
    for (const auto& s : all) {
        // The index relies on `statesAs` being a known name, which ReadSpecies has checked for
        // loaded species.
        const SpeciesData* model = byName[CanonicalIndex(s.statesAs)];
        // States may be borrowed only one step away: if A names B, then B must name itself. A
        // species that names itself passes, and chains and circles are refused, so nobody has to
        // follow links later.
        if (model && model->statesAs != model->name) {
            error = s.sourceFile + ": species \"" + s.name + "\": field \"statesAs\": \"" +
                    s.statesAs + "\" itself takes its states from \"" + model->statesAs +
                    "\"; name the species that owns the states";
            return false;
        }
    }
    return true;
}

bool LoadSpeciesData(const std::filesystem::path& dirOrFile, std::vector<SpeciesData>& out,
                     std::string& error) {
    try {
        std::error_code ec;
        const auto status = std::filesystem::status(dirOrFile, ec);
        // Everything is loaded and checked in this local list, so a failure leaves the caller's
        // `out` as it was.
        std::vector<SpeciesData> loaded;
        if (ec || !std::filesystem::exists(status)) {
            error = dirOrFile.string() + ": no such file or directory";
            return false;
        }
        // A directory holds one or more files that are checked against their names. A single file
        // is free of the naming rule, but it must then hold the complete set by itself.
        const bool ok = std::filesystem::is_directory(status)
                            ? LoadDirectory(dirOrFile, loaded, error)
                            : LoadOneFile(dirOrFile, false, loaded, error);
        if (!ok || !CheckSpeciesSet(loaded, dirOrFile.string(), error)) return false;
        // Puts the species in the order of kSpeciesNames, whatever order the files came in. As the
        // set is complete and free of repeats, the species at index i is the one named
        // kSpeciesNames[i].
        std::sort(loaded.begin(), loaded.end(), [](const SpeciesData& a, const SpeciesData& b) {
            return CanonicalIndex(a.name) < CanonicalIndex(b.name);
        });
        // Replaces the old contents, whereas LoadSpeciesFromJson adds to them.
        out = std::move(loaded);
        return true;
    } catch (const std::exception& e) {
        error = dirOrFile.string() + ": " + e.what();
        return false;
    }
}

// Returns a pointer into `all`, or null when the name is not there. It is good only until the
// vector grows, is reordered or goes away.
const SpeciesData* FindSpecies(const std::vector<SpeciesData>& all, std::string_view name) {
    auto it =
        std::find_if(all.begin(), all.end(), [&](const SpeciesData& s) { return s.name == name; });
    return it == all.end() ? nullptr : &*it;
}

}  // namespace dinosim
