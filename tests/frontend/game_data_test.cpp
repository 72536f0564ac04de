// The shipped game data loads whole and hangs together; broken files are refused with a
// message naming the file and the field.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>

#include "creature/species/species_registry.h"
#include "frontend/game_data_loader.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs_test_files.h"

namespace dinosim {
namespace {

using nlohmann::json;

// The count, the registry lookup and the duplicate check together prove a one-to-one match: as
// many entries as there are species classes, each naming a known class, none twice. The loop then
// checks that the index, texts, unlock type and price of each entry agree with one another.
TEST(GameData, ShippedDataListsEverySpeciesOnceWithTheirCardsAndPrices) {
    GameData data;
    std::string error;
    ASSERT_TRUE(LoadGameData(DefaultGameDataPath(), data, error)) << error;

    ASSERT_EQ(data.species.size(), SpeciesClasses().size());
    std::set<std::string> seen;
    for (std::size_t i = 0; i < data.species.size(); ++i) {
        const DinoData& d = data.species[i];
        SCOPED_TRACE(d.species);
        EXPECT_NE(FindSpeciesClass(d.species), nullptr);
        // insert() returns false in second when the name is already in the set, so a repeated
        // species fails here.
        EXPECT_TRUE(seen.insert(d.species).second);
        // The position in the list has to equal the index, because stored preferences identify a
        // species by this number alone.
        EXPECT_EQ(d.creatureIndex, static_cast<int>(i));
        EXPECT_FALSE(d.dinoName.empty());
        EXPECT_FALSE(d.description.empty());
        // Free means owned, and only free species are owned.
        EXPECT_EQ(d.isFree, d.unlockType == UnlockType::Owned);
        // Only Paid and Both need a price above zero; an Owned or WatchAd species may carry 0,
        // which the loader accepts.
        if (d.unlockType == UnlockType::Paid || d.unlockType == UnlockType::Both) {
            EXPECT_GT(d.price, 0);
        }
    }
    // A first run selects index 0, so that species must be playable without buying anything.
    EXPECT_TRUE(data.species[0].isFree);

    // These two are ASSERTs because the lines below index into the lists and would read past the
    // end of a shorter one.
    ASSERT_EQ(data.skins.size(), 3u);
    ASSERT_EQ(data.eyes.size(), 16u);
    EXPECT_EQ(data.skins[0].unlockType, UnlockType::Owned);
    EXPECT_EQ(data.eyes[0].unlockType, UnlockType::Owned);
    // Cards stand in enumeration order, so the card at position i is the one for eye type i.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(data.eyes[i].eyeType, static_cast<Eyes>(i));
    EXPECT_GT(data.startingBalances.silver, 0);
    // rfind with position 0 is a prefix test: it gives 0 when the link starts with the text and
    // npos otherwise.
    EXPECT_EQ(data.privacyPolicyLink.rfind("https://", 0), 0u);
}

// Parsing must undo naming for all 16 eye types. SkinD and Type16 are the first names past the
// valid ones; they give a result that tests as false, so an unknown name cannot pass for the first
// value.
TEST(GameData, EnumerationNamesRoundTrip) {
    for (int i = 0; i < 16; ++i) {
        const auto eyes = static_cast<Eyes>(i);
        EXPECT_EQ(ParseEyes(EyesName(eyes)), eyes);
    }
    EXPECT_EQ(EyesName(Eyes::Type15), "Type15");
    EXPECT_EQ(SkinName(Skin::SkinC), "SkinC");
    EXPECT_EQ(ParseUnlockType("Both"), UnlockType::Both);
    EXPECT_EQ(ParseCurrencyType("Gems"), CurrencyType::Gems);
    EXPECT_FALSE(ParseSkin("SkinD"));
    EXPECT_FALSE(ParseEyes("Type16"));
}

// isFree wins over the authored unlock type: a free species becomes Owned whatever was written. A
// species that is not free and says Owned turns into Paid, and Both is left as it is.
TEST(GameData, UnlockRuleMakesFreeOwnedAndNonFreeNeverOwned) {
    struct Case {
        bool isFree;
        UnlockType authored, expected;
    } cases[] = {{true, UnlockType::Paid, UnlockType::Owned},
                 {true, UnlockType::WatchAd, UnlockType::Owned},
                 {false, UnlockType::Owned, UnlockType::Paid},
                 {false, UnlockType::Both, UnlockType::Both}};
    for (const Case& c : cases) {
        DinoData d;
        d.isFree = c.isFree;
        d.unlockType = c.authored;
        ApplyUnlockRule(d);
        EXPECT_EQ(d.unlockType, c.expected);
    }
    // The loader applies it and tells the author.
    std::vector<DinoData> list;
    std::string error;
    // The capture starts before the parse so that the warning raised during it is recorded.
    ScopedLogCapture log;
    // One species is enough here: the rule that all species are listed is not applied by this
    // function. Empty icon and description texts are accepted too; only the shipped data is held
    // to having a description.
    ASSERT_TRUE(ParseSpeciesList(
        R"([{"species":"Rex","dinoName":"T","isFree":false,"unlockType":"Owned",
             "currencyType":"Gold","price":5,"dinoIcon":"","skin":"SkinA","eyes":"Type0",
             "description":""}])",
        "species.json", list, error))
        << error;
    EXPECT_EQ(list[0].unlockType, UnlockType::Paid);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "field \"unlockType\""));
}

// A copy of the shipped files with one change, loaded: the message names file and field.
class BrokenGameData : public ::testing::Test {
  protected:
    // json::parse throws on malformed text, so the shipped file must itself be valid before a test
    // can break it.
    static json Read(const std::string& name) {
        return json::parse(test::ReadFile(DefaultGameDataPath() / name));
    }
    // Returns the error text of a load that must fail. All four files are written on each call, so
    // a directory reused by several cases keeps nothing of the previous case's change.
    std::string LoadWith(const std::string& name, const json& changed) {
        for (const char* file : {"species.json", "skins.json", "eyes.json", "game.json"}) {
            test::WriteFile(dir_ / file, file == name ? changed.dump() : Read(file).dump());
        }
        GameData data;
        std::string error;
        EXPECT_FALSE(LoadGameData(dir_.Path(), data, error));
        // The data object is new and empty, so any species found here would come from a load that
        // stopped halfway.
        EXPECT_TRUE(data.species.empty()) << "left unchanged on failure";
        return error;
    }
    test::ScratchDirectory dir_;
};

// Each case breaks one thing in one file, so the message can only be about that change. Entry
// numbers count from 0: editing j[4] is reported as entry 4.
TEST_F(BrokenGameData, MessagesNameTheFileTheEntryAndTheField) {
    struct Case {
        const char* file;
        std::function<void(json&)> edit;
        const char* expected;
    };
    // The expected texts are substrings of the full message. Copying entry 7's species into entry
    // 6 is found on reaching the second of the two, which is why the message points back to entry
    // 6. With 39 species the valid indices are 0 to 38, so 39 is the first one refused.
    const Case cases[] = {
        {"species.json", [](json& j) { j[4]["price"] = -5; },
         "species.json: entry 4 (\"Dime\"): field \"price\": must be a whole number of at least 0"},
        {"species.json", [](json& j) { j[2]["price"] = 2.5; }, "field \"price\": must be a whole"},
        {"species.json", [](json& j) { j[1].erase("dinoName"); },
         "entry 1 (\"Brach\"): field \"dinoName\": missing"},
        {"species.json", [](json& j) { j[3]["currencyType"] = "Coins"; },
         "field \"currencyType\": must be one of Silver, Gold, Gems (got \"Coins\")"},
        {"species.json", [](json& j) { j[3]["colour"] = "red"; },
         "field \"colour\": unknown field"},
        {"species.json", [](json& j) { j[5]["species"] = "Nessie"; },
         "field \"species\": is not a species of the game"},
        {"species.json", [](json& j) { j[6]["species"] = j[7]["species"]; },
         "field \"species\": already listed as entry 6"},
        {"species.json", [](json& j) { j.erase(j.size() - 1); }, "must list all 39 species"},
        {"species.json", [](json& j) { std::swap(j[0], j[1]); },
         "entry 0 (\"Brach\"): field \"isFree\": the first species must be free"},
        {"species.json", [](json& j) { j[9]["eyes"] = "Type3"; },
         "entry 9 (\"Steg\"): field \"eyes\": must be the first card's (Type0)"},
        {"skins.json", [](json& j) { j[2]["skinType"] = "SkinB"; },
         "skins.json: entry 2: field \"skinType\": already used by entry 1"},
        {"skins.json", [](json& j) { j[0]["unlockType"] = "Paid"; },
         "skins.json: entry 0: field \"unlockType\": the default card must be Owned"},
        {"eyes.json", [](json& j) { j.erase(3); }, "eyes.json: must hold 16 cards (got 15)"},
        {"eyes.json", [](json& j) { j[3]["eyeType"] = "Type99"; },
         "field \"eyeType\": must be one of Type0 to Type15"},
        {"game.json", [](json& j) { j["startingBalances"]["gold"] = -1; },
         "game.json: field \"startingBalances.gold\": must be a whole number of at least 0"},
        {"game.json", [](json& j) { j["runtimeData"]["creatureIndex"] = 39; },
         "field \"runtimeData.creatureIndex\": must be below the number of species"},
        {"game.json", [](json& j) { j["privacyPolicyLink"] = "file:///etc/passwd"; },
         "field \"privacyPolicyLink\": must be an http:// or https:// address"},
        {"game.json", [](json& j) { j.erase("startingBalances"); },
         "field \"startingBalances\": missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // Read afresh for each case, so edits do not add up.
        json changed = Read(c.file);
        c.edit(changed);
        const std::string error = LoadWith(c.file, changed);
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        // Checked apart from the expected text, which holds at most the bare file name and not the
        // directory.
        EXPECT_NE(error.find((dir_ / c.file).string()), std::string::npos) << "full path";
    }
}

// The other three files are written whole, which leaves game.json as the only possible cause:
// first absent, then cut off after a key.
TEST_F(BrokenGameData, UnreadableAndMalformedFilesAreNamed) {
    for (const char* file : {"species.json", "skins.json", "eyes.json"})
        test::WriteFile(dir_ / file, Read(file).dump());
    GameData data;
    std::string error;
    EXPECT_FALSE(LoadGameData(dir_.Path(), data, error));
    EXPECT_NE(error.find("game.json: cannot read data file"), std::string::npos) << error;

    // The file now exists and can be read, so the same load gets one step further and fails on the
    // syntax instead.
    test::WriteFile(dir_ / "game.json", "{ \"runtimeData\": ");
    EXPECT_FALSE(LoadGameData(dir_.Path(), data, error));
    EXPECT_NE(error.find("game.json: not valid JSON"), std::string::npos) << error;
}

}  // namespace
}  // namespace dinosim
