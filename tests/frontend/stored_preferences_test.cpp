// Every stored entry: its key, its absent value, a write read back after a restart, and
// unusable entries read as the absent value with a warning.
#include <gtest/gtest.h>

#include "frontend/stored_preferences.h"
#include "frontend_fixture.h"
#include "platform/core/log.h"

namespace dinosim {
namespace {

using StoredPreferences = test::FrontendTest;

// Needs no engine or directory, since the keys are plain text. The expected keys are written out
// in full because saved files contain them: after a change of spelling, existing entries would no
// longer be found. The species index comes first and the card second, so SkinOwned(3, 1) is card 1
// of species 3.
TEST(StoredKeysText, KeysAreBuiltFromDecimalIndices) {
    EXPECT_EQ(StoredKeys::DinoOwned(12), "DINO_OWNED_12");
    EXPECT_EQ(StoredKeys::EquippedSkin(3), "DINO_3_EQUIPPED_SKIN");
    EXPECT_EQ(StoredKeys::EquippedEye(38), "DINO_38_EQUIPPED_EYE");
    EXPECT_EQ(StoredKeys::SkinOwned(3, 1), "DINO_3_SKIN_OWNED_1");
    EXPECT_EQ(StoredKeys::EyeOwned(0, 15), "DINO_0_EYE_OWNED_15");
    EXPECT_EQ(StoredKeys::SkinAd(10, 2), "DINO_10_SKIN_AD_2");
    EXPECT_EQ(StoredKeys::EyeAd(7, 4), "DINO_7_EYE_AD_4");
    EXPECT_EQ(StoredKeys::Tutorial("Move"), "TUTORIAL_Move");
    // Compares characters, as this key is a C string and == would compare addresses.
    EXPECT_STREQ(StoredKeys::Currency(CurrencyType::Gems), "CURRENCY_GEMS");
}

// The directory is empty, so each reader gives its absent value. For species ownership and
// equipped cards the caller passes that value in; for cards, number 0 counts as owned and the
// others do not.
TEST_F(StoredPreferences, FirstRunReadsEveryAbsentValue) {
    EXPECT_EQ(GamePrefs::SelectedDinoIndex(), 0);
    EXPECT_TRUE(GamePrefs::DinoOwned(0, true));
    EXPECT_FALSE(GamePrefs::DinoOwned(5, false));
    EXPECT_EQ(GamePrefs::EquippedSkin(4, Skin::SkinB), Skin::SkinB);
    EXPECT_EQ(GamePrefs::EquippedEye(4, Eyes::Type9), Eyes::Type9);
    EXPECT_TRUE(GamePrefs::SkinOwned(4, 0));
    EXPECT_FALSE(GamePrefs::SkinOwned(4, 1));
    EXPECT_TRUE(GamePrefs::EyeOwned(4, 0));
    EXPECT_FALSE(GamePrefs::EyeOwned(4, 3));
    EXPECT_EQ(GamePrefs::SkinAdsWatched(4, 1), 0);
    EXPECT_EQ(GamePrefs::EyeAdsWatched(4, 1), 0);
    EXPECT_TRUE(GamePrefs::SfxOn());
    EXPECT_TRUE(GamePrefs::MusicOn());
    EXPECT_TRUE(GamePrefs::ReflectionsOn());
    EXPECT_EQ(GamePrefs::GraphicsQuality(), 1);
    EXPECT_FLOAT_EQ(GamePrefs::Sensitivity(), 2.0f);
    EXPECT_FALSE(GamePrefs::PlayerEverSpawned());
    EXPECT_FALSE(GamePrefs::TutorialStepDone("Move"));
    EXPECT_FALSE(GamePrefs::TutorialAllDone());
}

// The values written differ from the absent ones, such as quality 2 against 1 and sound off
// against on, so a lost write cannot pass unnoticed as a default.
TEST_F(StoredPreferences, EveryWriteSurvivesARestartUnderItsKey) {
    GamePrefs::SetSelectedDinoIndex(7);
    GamePrefs::SetDinoOwned(7);
    GamePrefs::SetEquippedSkin(7, Skin::SkinC);
    GamePrefs::SetEquippedEye(7, Eyes::Type12);
    GamePrefs::SetSkinAdsWatched(7, 2, 2);
    GamePrefs::SetEyeAdsWatched(7, 5, 1);
    GamePrefs::SetSkinOwned(7, 1);
    GamePrefs::SetEyeOwned(7, 4);
    GamePrefs::SetSfxOn(false);
    GamePrefs::SetMusicOn(false);
    GamePrefs::SetReflectionsOn(false);
    GamePrefs::SetGraphicsQuality(2);
    GamePrefs::SetSensitivity(0.5f);
    GamePrefs::SetTutorialStepDone("Move");
    GamePrefs::SetTutorialAllDone();
    Restart();

    // Read by raw key to pin down the stored form as well: SkinC is kept as 2 and Type12 as 12.
    EXPECT_EQ(Prefs::GetInt("SELECTED_DINO_INDEX"), 7);
    EXPECT_EQ(Prefs::GetInt("DINO_OWNED_7"), 1);
    EXPECT_EQ(Prefs::GetInt("DINO_7_EQUIPPED_SKIN"), 2);
    EXPECT_EQ(Prefs::GetInt("DINO_7_EQUIPPED_EYE"), 12);
    EXPECT_EQ(GamePrefs::SelectedDinoIndex(), 7);
    EXPECT_TRUE(GamePrefs::DinoOwned(7, false));
    EXPECT_EQ(GamePrefs::EquippedSkin(7, Skin::SkinA), Skin::SkinC);
    EXPECT_EQ(GamePrefs::EquippedEye(7, Eyes::Type0), Eyes::Type12);
    EXPECT_TRUE(GamePrefs::SkinOwned(7, 1));
    EXPECT_TRUE(GamePrefs::EyeOwned(7, 4));
    EXPECT_FALSE(GamePrefs::SkinOwned(6, 1)) << "per species";
    EXPECT_EQ(GamePrefs::SkinAdsWatched(7, 2), 2);
    // Unlocking forgets the ads counted toward the card.
    EXPECT_FALSE(Prefs::HasKey("DINO_7_EYE_AD_4"));
    EXPECT_EQ(GamePrefs::EyeAdsWatched(7, 5), 1);
    EXPECT_FALSE(GamePrefs::SfxOn());
    EXPECT_FALSE(GamePrefs::MusicOn());
    EXPECT_FALSE(GamePrefs::ReflectionsOn());
    // With -1 as the fallback, a stored 0 can be told from a missing entry.
    EXPECT_EQ(Prefs::GetInt("SFX_KEY", -1), 0);
    EXPECT_EQ(GamePrefs::GraphicsQuality(), 2);
    EXPECT_EQ(Prefs::GetFloat("Sensitivity"), 0.5f);
    EXPECT_TRUE(GamePrefs::TutorialStepDone("Move"));
    EXPECT_EQ(Prefs::GetInt("TUTORIAL_ALL_DONE"), 1);
}

// This setter changes only the copy in memory. The value can be read back in the same run but is
// lost on a restart, unless a setter that saves writes the whole store first.
TEST_F(StoredPreferences, PlayTimeWaitsForTheNextSave) {
    GamePrefs::SetPlayerEverSpawned();
    EXPECT_TRUE(GamePrefs::PlayerEverSpawned());
    Restart();
    EXPECT_FALSE(GamePrefs::PlayerEverSpawned()) << "not flushed by itself";
    GamePrefs::SetPlayerEverSpawned();
    // Sound is on by default, so this also shows that writing the default value still saves.
    GamePrefs::SetSfxOn(true);  // any flushed write takes it along
    Restart();
    EXPECT_EQ(Prefs::GetInt("PlayTime"), 1);
}

// The first three entries have the wrong type and are not converted: an integer 3 is no
// sensitivity of 3.0. The other four have the right type but an unusable value, such as skin 3
// when SkinC, the last one, is 2.
TEST_F(StoredPreferences, WrongTypedOrOutOfRangeEntriesReadAsAbsentWithAWarning) {
    Prefs::SetString("SELECTED_DINO_INDEX", "Rex");
    Prefs::SetFloat("GRAPHICS_QUALITY", 2.0f);
    Prefs::SetInt("Sensitivity", 3);
    Prefs::SetInt("SFX_KEY", 7);
    Prefs::SetInt("DINO_2_EQUIPPED_SKIN", 3);
    Prefs::SetInt("DINO_2_EQUIPPED_EYE", -1);
    Prefs::SetInt("DINO_2_SKIN_AD_1", 9);
    struct Case {
        const char* key;
        std::function<bool()> readsAbsent;
    } cases[] = {
        {"SELECTED_DINO_INDEX", [] { return GamePrefs::SelectedDinoIndex() == 0; }},
        {"GRAPHICS_QUALITY", [] { return GamePrefs::GraphicsQuality() == 1; }},
        {"Sensitivity", [] { return GamePrefs::Sensitivity() == 2.0f; }},
        {"SFX_KEY", [] { return GamePrefs::SfxOn(); }},
        {"DINO_2_EQUIPPED_SKIN",
         [] { return GamePrefs::EquippedSkin(2, Skin::SkinB) == Skin::SkinB; }},
        {"DINO_2_EQUIPPED_EYE",
         [] { return GamePrefs::EquippedEye(2, Eyes::Type1) == Eyes::Type1; }},
        {"DINO_2_SKIN_AD_1", [] { return GamePrefs::SkinAdsWatched(2, 1) == 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // A new capture for each case, so a warning about one key cannot stand in for another's.
        // The quotes in the searched text keep a longer key from matching.
        ScopedLogCapture log;
        EXPECT_TRUE(c.readsAbsent());
        EXPECT_TRUE(log.Contains(LogLevel::Warning, std::string("'") + c.key + "'"));
    }
    // A stored value equal to the reader's probe is still a value, not a wrong type.
    Prefs::SetInt("SELECTED_DINO_INDEX", 0);
    Prefs::SetFloat("Sensitivity", 1.0f);
    ScopedLogCapture log;
    EXPECT_EQ(GamePrefs::SelectedDinoIndex(), 0);
    EXPECT_EQ(GamePrefs::Sensitivity(), 1.0f);
    // Index 0 is also the absent value, so only the missing warning shows that the stored entry
    // was accepted.
    EXPECT_TRUE(log.Lines().empty());
}

// Initialise reports the damaged file by returning false but still leaves a usable, empty store,
// so the game can start with its defaults.
TEST_F(StoredPreferences, ACorruptFileIsKeptAsideAndEveryEntryReadsAsAbsent) {
    GamePrefs::SetGraphicsQuality(0);
    GamePrefs::SetSelectedDinoIndex(5);
    // Restart() would not do here: the file has to be replaced between the two runs, and Restart()
    // requires Initialise to succeed.
    engine_.reset();
    // Cut off in the middle of a key, as after an interrupted write. The two values saved above, 0
    // and 5, differ from the defaults 1 and 0 read at the end.
    test::WriteFile(dir_ / Prefs::kFileName, "{\"version\": 1, \"entries\": {\"GRAPHICS_QU");
    ScopedLogCapture log;
    EXPECT_FALSE(Prefs::Initialise(dir_.Path()));
    engine_ = std::make_unique<Engine>();
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "moved it aside"));
    // Matched by the start of the name, so anything that follows it is left open; exactly one copy
    // must be kept.
    EXPECT_EQ(dir_.NamesStartingWith("prefs.json.corrupt").size(), 1u);
    EXPECT_EQ(GamePrefs::GraphicsQuality(), 1);
    EXPECT_EQ(GamePrefs::SelectedDinoIndex(), 0);
}

}  // namespace
}  // namespace dinosim
