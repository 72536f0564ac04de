// Reading a family's behaviour table: placeholders filled per species, a cue kept only for the
// species with its tag, windows with open and closed ends, actions listed once; and a clear
// message naming the file and the field for each kind of mistake.
#include "creature/species/species_behaviour.h"

#include <gtest/gtest.h>

#include <string>

namespace dinosim {
namespace {

// A small family file: two species, two voices, three states.
std::string Family(const std::string& states, const std::string& voices = "") {
    // The arguments are spliced in as raw JSON. `voices` lands right after the Bite entry, so it
    // has to start with its own comma, while `states` fills a whole object and may be empty.
    // {splash} and {step} have values in each species entry; {prefix} has none there and must come
    // out as the species name.
    return R"({"states": [{"name": "Walk"}, {"name": "Step-"}, {"name": "Jump"}],
              "behaviour": {
                "voices": {
                  "Step": {"source": "effects", "footstep": ["Waterflush", "{splash}", "{step}"],
                           "pitch": [0.75, 1.25], "volume": [0.25, 0.5]},
                  "Bite": {"source": "effects", "clips": ["Bite"], "pitch": 1, "volume": 2})" +
           voices + R"(},
                "pain": ["{prefix}1"],
                "species": {"Aa": {"step": "Smallstep", "splash": "Smallsplash", "tags": ["jaws"]},
                            "Bb": {"step": "Bigstep", "splash": "Largesplash"}},
                "states": {)" +
           states + "}}}";
}

TEST(SpeciesBehaviour, FillsEachSpeciesNamesAndKeepsTaggedCuesForItsSpeciesOnly) {
    const std::string text = Family(R"(
        "Walk": {"push": "forward walk", "cues": ["Step 6", "Bite 9 if jaws", "Step 13"]},
        "Step-": [{"when": "0.25 < t <= 0.45", "push": "back back"}, {"cues": ["Step 4"]}],
        "Jump": {"action": "takeOff", "jump": true})");
    // The same text is read once per species, so any difference between the two results comes from
    // the species entry alone.
    SpeciesBehaviour a, b;
    std::string error;
    ASSERT_TRUE(ParseSpeciesBehaviour(text, "f.json", "Aa", a, error)) << error;
    ASSERT_TRUE(ParseSpeciesBehaviour(text, "f.json", "Bb", b, error)) << error;

    const VoiceCue& step = a.voices[a.VoiceIndex("Step")];
    EXPECT_EQ(step.pick, ClipPick::Footstep);
    // The order of the list is kept, with literal names and filled placeholders side by side, so
    // index 2 is the {step} entry for either species.
    EXPECT_EQ(step.clips, (std::vector<std::string>{"Waterflush", "Smallsplash", "Smallstep"}));
    EXPECT_EQ(b.voices[b.VoiceIndex("Step")].clips[2], "Bigstep");
    EXPECT_EQ(a.painClips, std::vector<std::string>{"Aa1"});

    // The explicit return type keeps this a reference into the parsed behaviour; a deduced one
    // would copy the vector and leave `back` below dangling. The fallback is static for the same
    // reason. Callers index the result at once, so the state must have at least one rule.
    auto rules = [](const SpeciesBehaviour& s,
                    const std::string& state) -> const std::vector<StateRule>& {
        static const std::vector<StateRule> none;
        for (const StateRules& r : s.states)
            if (r.state == state) return r.rules;
        return none;
    };
    EXPECT_EQ(rules(a, "Walk")[0].cues.size(), 3u);
    EXPECT_EQ(rules(b, "Walk")[0].cues.size(), 2u) << "Bb has no jaws";
    EXPECT_EQ(rules(a, "Walk")[0].push, PushDirection::Forward);

    const StateRule& back = rules(a, "Step-")[0];
    // The window is open at 0.25 and closed at 0.45, so the lower bound itself fails and the upper
    // one holds. Only the first pair spells out its type; the others take theirs from it.
    for (const auto& [t, holds] :
         {std::pair{0.25f, false}, {0.3f, true}, {0.45f, true}, {0.5f, false}}) {
        EXPECT_EQ(back.Holds(t), holds) << t;
    }
    EXPECT_TRUE(rules(a, "Step-")[1].Holds(0.9f)) << "no window: always";
    EXPECT_EQ(a.actions, std::vector<std::string>{"takeOff"});
    // A rule holds its action as an index into `actions`, here 0 for takeOff.
    EXPECT_EQ(rules(a, "Jump")[0].action, 0);
    EXPECT_EQ(a.stateNames.size(), 3u);
    // A reverse search limited to position 0 finds a match only at the start, which makes this a
    // prefix test.
    EXPECT_EQ(a.stateNames[0].rfind("Aa|", 0), 0u);
}

TEST(SpeciesBehaviour, EachMistakeIsReportedWithTheFileAndTheField) {
    // `expected` is any part of the message, so some cases give just the field's path. Each text
    // built by Family holds a single mistake, or none where the species asked for is the mistake.
    const struct {
        std::string text;
        std::string species, expected;
    } cases[] = {
        {"{", "Aa", "f.json: not valid JSON"},
        {R"({"states": []})", "Aa", "f.json: behaviour: missing"},
        {Family(R"("Walk": {"cues": ["Growl 2"]})"), "Aa",
         "behaviour.states.Walk[0].cues[0]: unknown voice \"Growl\""},
        {Family(R"("Walk": {"cues": ["Step 16"]})"), "Aa", "(frame 0..15)"},
        {Family(R"("Run": {})"), "Aa", "behaviour.states.Run: not a state of this family"},
        {Family(R"("Walk": {"push": "sideways walk"})"), "Aa", "behaviour.states.Walk[0].push"},
        {Family(R"("Walk": {"when": "t ~ 0.5"})"), "Aa", "behaviour.states.Walk[0].when"},
        {Family(R"("Walk": {"speed": 3})"), "Aa", "unknown field \"speed\""},
        {Family("", R"(, "Sniff": {"source": "voice", "clips": ["{sniff}"]})"), "Aa",
         "behaviour.voices.Sniff.clips: no name \"sniff\" for this species"},
        {Family("", R"(, "Roar": {"source": "mouth", "clips": ["R"]})"), "Aa",
         "behaviour.voices.Roar.source"},
        {Family(""), "Cc", "behaviour.species: no entry for Cc"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.expected);
        SpeciesBehaviour out;
        // A marker value that a partly written result would overwrite.
        out.species = "untouched";
        std::string error;
        EXPECT_FALSE(ParseSpeciesBehaviour(k.text, "f.json", k.species, out, error));
        EXPECT_NE(error.find(k.expected), std::string::npos) << error;
        EXPECT_EQ(error.rfind("f.json", 0), 0u) << error;
        EXPECT_EQ(out.species, "untouched") << "a failed read leaves the output alone";
    }
}

}  // namespace
}  // namespace dinosim
