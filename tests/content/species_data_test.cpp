// The shipped species data loads complete; malformed species data is refused with a message that
// names the file, the species and the field; and the shipped values keep the rules the creature
// code relies on (capabilities that fit the body plan, shared state sets, one-bite kills).

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "content/species_data.h"

namespace dinosim {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// Reads in binary mode so the bytes reach the parser unchanged. A file that cannot be opened gives
// an empty string, which json::parse in ShippedJson then rejects by throwing.
std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Takes the species name without its extension. The file is parsed anew on each call, so a test
// may edit the result without touching what another test sees.
json ShippedJson(const std::string& name) {
    return json::parse(ReadText(DefaultSpeciesPath() / (name + ".json")));
}

// Loads the shipped folder on the first call and keeps it for the life of the process, so
// references and pointers into the list stay valid across tests. A load error is reported once,
// under whichever test calls this first.
const std::vector<SpeciesData>& Shipped() {
    static const std::vector<SpeciesData> all = [] {
        std::vector<SpeciesData> loaded;
        std::string error;
        // EXPECT rather than ASSERT, because ASSERT macros return without a value and this lambda
        // must return the list.
        EXPECT_TRUE(LoadSpeciesData(DefaultSpeciesPath(), loaded, error)) << error;
        return loaded;
    }();
    return all;
}

// Throws instead of returning null, so callers can use the result directly. A misspelt name then
// fails the running test with the name in the message.
const SpeciesData& Get(std::string_view name) {
    const SpeciesData* s = FindSpecies(Shipped(), name);
    if (!s) throw std::runtime_error("species missing: " + std::string(name));
    return *s;
}

// The bite of the combat code: attacker's mass × damage over victim's mass × armour, 10..100.
float BiteDamage(const SpeciesData& attacker, const SpeciesData& victim) {
    // Mass 3000 against 100 with both multipliers 1 gives 30. Mass 50 against 5000 gives 0.01,
    // which the clamp below raises to 10.
    const float d =
        attacker.baseMass * attacker.damageMultiplier / (victim.baseMass * victim.armorMultiplier);
    return std::clamp(d, 10.0f, 100.0f);
}

// A scratch copy of the shipped species folder, removed afterwards.
class SpeciesFolder : public ::testing::Test {
  protected:
    // The process id and the test name go into the folder name, so test processes running side by
    // side do not share a folder.
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("dinosim_species_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears leftovers of a run that ended before TearDown. Without it the copy below could
        // fail, since copy_file refuses an existing target by default.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        for (const auto& entry : fs::directory_iterator(DefaultSpeciesPath()))
            fs::copy_file(entry.path(), dir_ / entry.path().filename());
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Creates the file or replaces its whole content. The temporary stream closes at the end of
    // the statement, so the text is on disk before a loader call that follows.
    void Write(const std::string& fileName, const std::string& text) {
        std::ofstream(dir_ / fileName, std::ios::binary) << text;
    }

    fs::path dir_;
};

TEST(ShippedSpecies, LoadsAllThirtyNineInGameOrder) {
    const auto& all = Shipped();
    // Must stop the test on a mismatch, because the loop indexes the list up to kSpeciesCount.
    ASSERT_EQ(all.size(), kSpeciesCount);
    for (std::size_t i = 0; i < kSpeciesCount; ++i) {
        // Position i must hold the i-th entry of kSpeciesNames, whatever order the folder listing
        // gives. The source file must carry the same name.
        EXPECT_EQ(all[i].name, kSpeciesNames[i]);
        EXPECT_EQ(fs::path(all[i].sourceFile).filename(), std::string(kSpeciesNames[i]) + ".json");
    }
    // Spot checks against known values, picked to cover different kinds of field: enums, nested
    // numbers, the idle array, a feature flag and the optional jump block.
    const SpeciesData& carn = Get("Carn");
    EXPECT_EQ(carn.bodyPlan, BodyPlan::LargeBiped);
    EXPECT_EQ(carn.ikType, IkType::LgBiped);
    EXPECT_EQ(carn.head.maxX, 65);
    EXPECT_EQ(carn.codes.idle, (std::array<int, 4>{1, 2, 3, 4}));
    EXPECT_EQ(carn.codes.sleep, 7);
    EXPECT_EQ(carn.pushes.run, 128);
    EXPECT_TRUE(carn.HasFeature(BodyFeature::Horns));
    EXPECT_EQ(Get("Sarco").head.canMoveHead, HeadMove::OnGround);
    EXPECT_EQ(Get("Sarco").pushes.swimFast, 100);
    EXPECT_EQ(Get("Dunk").pushes.swimBone, SwimPushBone::Head);
    EXPECT_EQ(Get("Ptera").pushes.back, 0);  // no backward step on the ground
    // ASSERT, because the next line dereferences the optional.
    ASSERT_TRUE(Get("Troo").jump.has_value());
    EXPECT_TRUE(Get("Troo").jump->scalesWithMultiplier);
    EXPECT_FALSE(Get("Galli").jump->attack);
}

// Gives LoadSpeciesData a path to a single file holding a JSON array, where the other tests give
// it a folder. Both forms must produce the same species in the same order.
TEST(ShippedSpecies, OneFileWithAListLoadsTheSame) {
    json list = json::array();
    for (std::string_view name : kSpeciesNames) list.push_back(ShippedJson(std::string(name)));
    const fs::path file = fs::temp_directory_path() /
                          ("dinosim_species_list_" + std::to_string(::getpid()) + ".json");
    // The unnamed stream is flushed and closed at the end of this statement. A named one would
    // still be open, perhaps with unwritten text, when the loader reads the file.
    std::ofstream(file) << list.dump(1);

    std::vector<SpeciesData> fromList;
    std::string error;
    // The result is stored so that the scratch file is removed before an ASSERT can leave the
    // test.
    const bool ok = LoadSpeciesData(file, fromList, error);
    fs::remove(file);
    ASSERT_TRUE(ok) << error;
    ASSERT_EQ(fromList.size(), Shipped().size());
    // Compares the name, one top-level number and one nested number as samples, not the whole
    // record.
    for (std::size_t i = 0; i < fromList.size(); ++i) {
        EXPECT_EQ(fromList[i].name, Shipped()[i].name);
        EXPECT_EQ(fromList[i].baseMass, Shipped()[i].baseMass);
        EXPECT_EQ(fromList[i].proportions.hipHeight, Shipped()[i].proportions.hipHeight);
    }
}

// One way to break a valid species, with the parts the error message must contain.
struct MalformedCase {
    const char* what;
    const char* base;  // shipped species the case starts from
    // Changes the parsed species in place. The rest stays valid, so the reported error can be tied
    // to this one edit.
    std::function<void(json&)> edit;
    // Usually the same as base. It differs when the edit touches the name: "Carno" after a rename,
    // and "#1", the position counted from 1, when there is no name.
    const char* species;  // as the message must name it
    // Path of the field with dots between levels and list positions counted from 0, so
    // codes.idle[2] is the third idle code.
    const char* field;
    // Fragment of the explanation, matched as a substring, so the wording around it may change.
    const char* problem;
};

TEST(SpeciesLoader, RefusesMalformedSpeciesNamingFileSpeciesAndField) {
    const std::vector<MalformedCase> cases = {
        {"missing field", "Carn", [](json& j) { j.erase("baseMass"); }, "Carn", "baseMass",
         "missing"},
        {"wrong type", "Carn", [](json& j) { j["baseMass"] = "heavy"; }, "Carn", "baseMass",
         "must be a number (got string)"},
        {"negative mass", "Carn", [](json& j) { j["baseMass"] = -5; }, "Carn", "baseMass",
         "must be in (0, 100000] (got -5)"},
        {"ang_T of 0", "Carn", [](json& j) { j["ang_T"] = 0; }, "Carn", "ang_T", "(0, 1]"},
        {"ang_T above 1", "Carn", [](json& j) { j["ang_T"] = 1.5; }, "Carn", "ang_T", "(got 1.5)"},
        {"yaw limit of 180", "Carn", [](json& j) { j["yaw_Max"] = 180; }, "Carn", "yaw_Max",
         "[0, 180)"},
        {"capability as text", "Carn", [](json& j) { j["canAttack"] = "yes"; }, "Carn", "canAttack",
         "true or false"},
        {"unknown body plan", "Carn", [](json& j) { j["bodyPlan"] = "bipedal"; }, "Carn",
         "bodyPlan", "unknown body plan \"bipedal\""},
        {"unknown ground model", "Carn", [](json& j) { j["ikType"] = "Biped"; }, "Carn", "ikType",
         "unknown ground model \"Biped\""},
        {"misspelt field", "Carn", [](json& j) { j["baseMas"] = 1; }, "Carn", "baseMas",
         "unknown field"},
        {"unknown species", "Carn", [](json& j) { j["name"] = "Carno"; }, "Carno", "name",
         "unknown species name"},
        {"no name", "Carn", [](json& j) { j.erase("name"); }, "#1", "name", "missing"},
        {"states of an unknown species", "Rex", [](json& j) { j["statesAs"] = "Tyranno"; }, "Rex",
         "statesAs", "unknown species name \"Tyranno\""},
        {"missing gait", "Carn", [](json& j) { j["pushes"].erase("run"); }, "Carn", "pushes.run",
         "missing"},
        {"stranded push on a walker", "Carn", [](json& j) { j["pushes"]["stranded"] = 10; }, "Carn",
         "pushes.stranded", "not used by this species"},
        {"swim push on a walker", "Rex", [](json& j) { j["pushes"]["swimFast"] = 100; }, "Rex",
         "pushes.swimFast", "only species that can swim"},
        {"swimmer without fast swim", "Mosa", [](json& j) { j["pushes"].erase("swimFast"); },
         "Mosa", "pushes.swimFast", "missing"},
        {"jump on a non-jumper", "Carn", [](json& j) { j["jump"] = ShippedJson("Troo")["jump"]; },
         "Carn", "jump", "only species with canJump"},
        {"jumper without jump", "Troo", [](json& j) { j.erase("jump"); }, "Troo", "jump",
         "missing"},
        {"three idle codes", "Carn",
         [](json& j) {
             // The braces build a JSON array of three numbers, one short of the four idle codes
             // required.
             j["codes"]["idle"] = {1, 2, 3};
         },
         "Carn", "codes.idle", "4 idle codes"},
        {"fractional code", "Carn", [](json& j) { j["codes"]["idle"][2] = 1.5; }, "Carn",
         "codes.idle[2]", "whole number"},
        {"eat code 0", "Carn", [](json& j) { j["codes"]["eat"] = 0; }, "Carn", "codes.eat",
         "[1, 99]"},
        {"head not an object", "Carn", [](json& j) { j["head"] = 5; }, "Carn", "head",
         "must be an object"},
        {"walker without legs", "Carn", [](json& j) { j["proportions"]["legLength"] = 0; }, "Carn",
         "proportions.legLength", "needs legs"},
        {"parts longer than the body", "Carn", [](json& j) { j["proportions"]["tailLength"] = 40; },
         "Carn", "proportions.length", "must exceed"},
        {"wings on a walker", "Carn", [](json& j) { j["proportions"]["wingSpan"] = 3; }, "Carn",
         "proportions.wingSpan", "only flyers"},
        {"flyer without wings", "Quet", [](json& j) { j["proportions"].erase("wingSpan"); }, "Quet",
         "proportions.wingSpan", "missing"},
        {"short colour", "Carn", [](json& j) { j["colours"]["belly"] = "#12345"; }, "Carn",
         "colours.belly", "#RRGGBB"},
        {"unknown feature", "Carn",
         [](json& j) {
             // Becomes a JSON array of two strings. The first is a valid feature, so the error
             // must point at index 1 and not at the list as a whole.
             j["features"] = {"horns", "wings"};
         },
         "Carn", "features[1]", "unknown feature \"wings\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        json j = ShippedJson(c.base);
        c.edit(j);
        // Only a label for the message: the edited text is passed in directly and nothing is
        // written to this path.
        const std::string file = std::string("assets/species/") + c.base + ".json";
        std::vector<SpeciesData> out;
        std::string error;
        EXPECT_FALSE(LoadSpeciesFromJson(j.dump(), file, out, error));
        // A refused species must not be left half filled in the output.
        EXPECT_TRUE(out.empty());
        // The parts are looked up separately. For the negative mass they are the file label,
        // species "Carn", field "baseMass" and the range text ending in (got -5).
        EXPECT_NE(error.find(file + ": "), std::string::npos) << error;
        EXPECT_NE(error.find(std::string("species \"") + c.species + "\""), std::string::npos)
            << error;
        EXPECT_NE(error.find(std::string("field \"") + c.field + "\""), std::string::npos) << error;
        EXPECT_NE(error.find(c.problem), std::string::npos) << error;
    }
}

TEST(SpeciesLoader, RefusesTextThatIsNotASpeciesList) {
    const struct {
        const char* text;
        std::vector<std::string> fragments;
    } cases[] = {
        {"{\n  \"name\": \"Carn\",\n  \"baseMass\": ,\n}",
         {"Broken.json: not valid JSON at line 3, column 15"}},
        {"", {"Broken.json: not valid JSON at line 1"}},
        {"42", {"Broken.json: expected a species object or a list"}},
        {"[]", {"Broken.json: the list holds no species"}},
        {"[1]", {"Broken.json: species \"#1\": not an object"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<SpeciesData> out;
        std::string error;
        EXPECT_FALSE(LoadSpeciesFromJson(c.text, "Broken.json", out, error));
        for (const auto& fragment : c.fragments)
            EXPECT_NE(error.find(fragment), std::string::npos) << error;
    }
}

// LoadSpeciesFromJson adds to the list it is given, so duplicates are found across calls as well
// as within one text. A failed call must leave earlier entries in place and add none of its own.
TEST(SpeciesLoader, RefusesADuplicateSpeciesAndKeepsWhatWasLoaded) {
    const std::string carn = ShippedJson("Carn").dump();
    std::vector<SpeciesData> out;
    std::string error;
    ASSERT_TRUE(LoadSpeciesFromJson(carn, "a.json", out, error)) << error;
    EXPECT_FALSE(LoadSpeciesFromJson(carn, "b.json", out, error));
    // Compares the whole message, which pins its layout: file, species, field, problem. It names
    // both the refused file and the one that supplied the first copy.
    EXPECT_EQ(error,
              "b.json: species \"Carn\": field \"name\": duplicate species, already "
              "loaded from a.json");
    EXPECT_EQ(out.size(), 1u);

    // Twice in one list: nothing of that list is kept.
    out.clear();
    // The list was emptied first, otherwise the Carn from a.json would already clash with the
    // first one here. Rex and the first Carn are valid, so they show that good entries are dropped
    // too when a later one fails.
    const std::string twice = "[" + ShippedJson("Rex").dump() + "," + carn + "," + carn + "]";
    EXPECT_FALSE(LoadSpeciesFromJson(twice, "list.json", out, error));
    EXPECT_NE(error.find("list.json: species \"Carn\": field \"name\": duplicate"),
              std::string::npos)
        << error;
    EXPECT_TRUE(out.empty());
}

TEST_F(SpeciesFolder, LoadsACopyAndIgnoresFilesThatAreNotJson) {
    Write("README.md", "notes, not data");
    std::vector<SpeciesData> out;
    std::string error;
    ASSERT_TRUE(LoadSpeciesData(dir_, out, error)) << error;
    // An exact count shows that the extra file was skipped and not read as a species.
    EXPECT_EQ(out.size(), kSpeciesCount);
}

TEST_F(SpeciesFolder, NamesTheMissingSpeciesAndLeavesTheOutputAlone) {
    // Two files are removed to show that one message names all the missing species instead of
    // stopping at the first.
    fs::remove(dir_ / "Xena.json");
    fs::remove(dir_ / "Came.json");
    // A marker entry that is not real data. Finding it unchanged afterwards proves that a failed
    // load neither clears the list nor adds to it.
    std::vector<SpeciesData> out(1);
    out[0].name = "kept";
    std::string error;
    EXPECT_FALSE(LoadSpeciesData(dir_, out, error));
    EXPECT_NE(error.find("species \"Came\", \"Xena\" missing"), std::string::npos) << error;
    // With no file to blame, the message names the folder instead.
    EXPECT_NE(error.find(dir_.string()), std::string::npos) << error;
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].name, "kept");
}

TEST_F(SpeciesFolder, RefusesAFileNamedAfterAnotherSpecies) {
    // The content is valid Carn data, so only the file name is at odds with it. Carn.json is still
    // there as well, yet the expected message is about the name, not about a duplicate.
    // Overwriting must be asked for because the copied folder already has a Rex.json.
    fs::copy_file(dir_ / "Carn.json", dir_ / "Rex.json", fs::copy_options::overwrite_existing);
    std::vector<SpeciesData> out;
    std::string error;
    EXPECT_FALSE(LoadSpeciesData(dir_, out, error));
    EXPECT_NE(error.find("Rex.json: species \"Carn\": field \"name\": the file must be named "
                         "after its species"),
              std::string::npos)
        << error;
}

// Borrowing goes one step only: the species named in statesAs must own its states. Dilo is a known
// species, so this is a different refusal from the unknown name case, and it depends on another
// species' data.
TEST_F(SpeciesFolder, RefusesStatesBorrowedFromABorrower) {
    json rex = ShippedJson("Rex");
    rex["statesAs"] = "Dilo";  // Dilo itself takes Troo's states
    Write("Rex.json", rex.dump());
    std::vector<SpeciesData> out;
    std::string error;
    EXPECT_FALSE(LoadSpeciesData(dir_, out, error));
    EXPECT_NE(error.find("Rex.json: species \"Rex\": field \"statesAs\": \"Dilo\" itself takes "
                         "its states from \"Troo\""),
              std::string::npos)
        << error;
}

TEST(SpeciesLoader, NamesAPathThatDoesNotExist) {
    std::vector<SpeciesData> out;
    std::string error;
    EXPECT_FALSE(LoadSpeciesData("/nonexistent/dinosim/species", out, error));
    // The path itself is the whole prefix, with no species or field, since nothing was read.
    EXPECT_EQ(error, "/nonexistent/dinosim/species: no such file or directory");
}

// Groups the plans that the capability test below expects to swim, not to walk, and never to move
// the head.
bool IsAquatic(BodyPlan plan) {
    return plan == BodyPlan::Swimmer || plan == BodyPlan::Fish || plan == BodyPlan::ShelledSwimmer;
}

TEST(ShippedSpecies, CapabilitiesAndGroundModelFitTheBodyPlan) {
    // The one ground model allowed for a body plan. The lookup below uses at(), which throws for a
    // plan without a row, so a new plan used by a shipped species needs a row here.
    const std::map<BodyPlan, IkType> groundModel = {
        {BodyPlan::LargeBiped, IkType::LgBiped}, {BodyPlan::SmallBiped, IkType::SmBiped},
        {BodyPlan::Quadruped, IkType::Quad},     {BodyPlan::Sauropod, IkType::Quad},
        {BodyPlan::Sprawler, IkType::Convex},    {BodyPlan::Flyer, IkType::Flying},
        {BodyPlan::Swimmer, IkType::None},       {BodyPlan::Fish, IkType::None},
        {BodyPlan::ShelledSwimmer, IkType::None}};
    for (const auto& s : Shipped()) {
        SCOPED_TRACE(s.name);
        const bool flyer = s.bodyPlan == BodyPlan::Flyer;
        const bool aquatic = IsAquatic(s.bodyPlan);
        EXPECT_EQ(s.ikType, groundModel.at(s.bodyPlan));
        // The equality checks work in both directions: a flyer must be able to fly, and nothing
        // else may.
        EXPECT_EQ(s.canFly, flyer);
        EXPECT_EQ(s.canWalk, !aquatic);  // flyers walk on the ground too
        // Checks written as "not A, or B" read as "if A then B". Species for which A is false
        // pass, so land species may swim or not.
        EXPECT_TRUE(!aquatic || s.canSwim) << "aquatic body plans swim";
        EXPECT_TRUE(!flyer || !s.canSwim) << "a flyer in water only paddles ashore";
        EXPECT_EQ(s.canJump, s.bodyPlan == BodyPlan::SmallBiped);
        EXPECT_EQ(s.canInvertBody, s.bodyPlan == BodyPlan::ShelledSwimmer);
        EXPECT_EQ(s.head.canMoveHead == HeadMove::Never, aquatic);
        EXPECT_TRUE(!s.canTailAttack || s.canAttack) << "a tail attack is an attack";
        // A sledging species must both attack and walk, but one that does both need not sledge.
        EXPECT_TRUE(!s.thisCreatureCanSledge || (s.canAttack && s.canWalk));
        EXPECT_TRUE(!s.lowAltitude || s.canFly || s.canSwim) << "only flyers and swimmers";
        // Crouching lowers the water line a creature tests against; swimmers never crouch.
        EXPECT_TRUE(s.canWalk || s.crouch_Max == 0);
    }
}

TEST(ShippedSpecies, SpeciesSharingStatesShareGroundModelAndCodes) {
    for (const auto& s : Shipped()) {
        SCOPED_TRACE(s.name);
        // The lookup throws unless statesAs names a shipped species, so the field must be filled
        // even for a species that borrows nothing. One lookup is enough because the loader refuses
        // a borrower of a borrower.
        const SpeciesData& model = Get(s.statesAs);
        // Only the ground model and these codes must agree with the model species. Pushes, jump
        // and proportions are not compared and may differ.
        EXPECT_EQ(s.ikType, model.ikType);
        EXPECT_EQ(s.codes.idle, model.codes.idle);
        EXPECT_EQ(s.codes.eat, model.codes.eat);
        EXPECT_EQ(s.codes.drink, model.codes.drink);
        EXPECT_EQ(s.codes.sleep, model.codes.sleep);
        EXPECT_EQ(s.codes.rise, model.codes.rise);
    }
}

TEST(ShippedSpecies, OnlySauropodsAreTallEnoughToBrowseTrees) {
    // The game lets a herbivore whose withers stand above 8 units browse trees instead of grass.
    for (const auto& s : Shipped()) {
        SCOPED_TRACE(s.name);
        if (s.herbivorous) {
            // Holds both ways: a herbivorous sauropod must stand above 8, and any other herbivore
            // at 8 or below. Species that are not herbivorous are not checked.
            EXPECT_EQ(s.proportions.hipHeight > 8, s.bodyPlan == BodyPlan::Sauropod);
        }
    }
}

TEST(ShippedSpecies, BiteDamageMatchups) {
    const auto& all = Shipped();
    const auto smallest = std::min_element(
        all.begin(), all.end(), [](auto& a, auto& b) { return a.baseMass < b.baseMass; });
    // Searched among attackers only, since the heaviest species overall may have no bite. On equal
    // mass the first in the list is kept.
    const SpeciesData* largestAttacker = nullptr;
    for (const auto& s : all)
        if (s.canAttack && (!largestAttacker || s.baseMass > largestAttacker->baseMass))
            largestAttacker = &s;
    ASSERT_NE(largestAttacker, nullptr);
    // 100 is the upper clamp, so the unclamped ratio must be at least 100.
    EXPECT_EQ(BiteDamage(*largestAttacker, *smallest), 100)
        << largestAttacker->name << " against " << smallest->name;

    // Equal bounds pin an end of the clamp: 100, 100 needs a raw ratio of at least 100, and 10, 10
    // one of at most 10. The wider bands lie inside the clamp and leave room to tune masses and
    // multipliers.
    const struct {
        const char* attacker;
        const char* victim;
        float low, high;
    } matchups[] = {
        {"Rex", "Comp", 100, 100},  // a tiny species loses to a giant in one bite
        {"Carn", "Comp", 100, 100}, {"Comp", "Rex", 10, 10},
        {"Carn", "Carn", 10, 10},  // equals trade minimum bites
        {"Rap", "Carn", 10, 10},    {"Carn", "Rap", 10, 10},
        {"Rex", "Rap", 25, 60},  // a raptor survives two or three bites of a rex
        {"Rap", "Comp", 20, 50},    {"Tric", "Rex", 10, 10},
        {"Rex", "Tric", 10, 10},    {"Mosa", "Ichthy", 30, 80},
    };
    for (const auto& s : all) {
        SCOPED_TRACE(s.name + " bites its own kind");
        // The masses cancel, leaving damageMultiplier over armorMultiplier. The check fails once
        // that quotient exceeds 10.
        EXPECT_EQ(BiteDamage(s, s), 10);
    }
    for (const auto& m : matchups) {
        SCOPED_TRACE(std::string(m.attacker) + " bites " + m.victim);
        const float d = BiteDamage(Get(m.attacker), Get(m.victim));
        EXPECT_GE(d, m.low);
        EXPECT_LE(d, m.high);
    }
}

}  // namespace
}  // namespace dinosim
