/*
 * Builds the preference keys and turns the untyped store into ranged values. GamePrefs accessors
 * get a key from StoredKeys and pass it to ReadStoredInt or ReadStoredFloat, which fall back to
 * the caller's absent value when the entry is missing, of another type or out of range. Setters go
 * through the matching write functions, which check no range, so a bad value is noticed only when
 * it is read back. Flags are stored as the integers 0 and 1 by ReadFlag and WriteFlag.
 */
#include "frontend/stored_preferences.h"

#include <limits>

#include "platform/core/log.h"
#include "platform/prefs/prefs.h"

namespace dinosim {

namespace StoredKeys {

namespace {
// Puts the species index before the item, so 3 and "SKIN_OWNED_1" give "DINO_3_SKIN_OWNED_1".
// Changing the format makes entries already stored under the old keys read as absent.
std::string DinoKey(int creatureIndex, std::string_view what) {
    return "DINO_" + std::to_string(creatureIndex) + "_" + std::string(what);
}
}  // namespace

// Does not go through DinoKey: here the number is a list position and comes last.
std::string DinoOwned(int listPosition) {
    return "DINO_OWNED_" + std::to_string(listPosition);
}
std::string EquippedSkin(int creatureIndex) {
    return DinoKey(creatureIndex, "EQUIPPED_SKIN");
}
std::string EquippedEye(int creatureIndex) {
    return DinoKey(creatureIndex, "EQUIPPED_EYE");
}
std::string SkinOwned(int creatureIndex, int card) {
    return DinoKey(creatureIndex, "SKIN_OWNED_" + std::to_string(card));
}
std::string EyeOwned(int creatureIndex, int card) {
    return DinoKey(creatureIndex, "EYE_OWNED_" + std::to_string(card));
}
std::string SkinAd(int creatureIndex, int card) {
    return DinoKey(creatureIndex, "SKIN_AD_" + std::to_string(card));
}
std::string EyeAd(int creatureIndex, int card) {
    return DinoKey(creatureIndex, "EYE_AD_" + std::to_string(card));
}
std::string Tutorial(std::string_view stepId) {
    return "TUTORIAL_" + std::string(stepId);
}
// Test the result for null before using it as a key, because a string_view must not be built from
// a null pointer.
const char* Currency(CurrencyType type) {
    switch (type) {
        case CurrencyType::Silver:
            return CURRENCY_SILVER;
        case CurrencyType::Gold:
            return CURRENCY_GOLD;
        case CurrencyType::Gems:
            return CURRENCY_GEMS;
    }
    return nullptr;
}

}  // namespace StoredKeys

namespace {

// Takes the fallback as text so that the int and the float reader can share it.
void WarnUnusable(std::string_view key, std::string_view problem, std::string_view absent) {
    Log::Warning("stored preference '" + std::string(key) + "' " + std::string(problem) +
                 "; using " + std::string(absent));
}

}  // namespace

int ReadStoredInt(std::string_view key, int absent, int min, int max) {
    PreferenceStore& store = Prefs::Instance();
    if (!store.HasKey(key)) return absent;
    // The store answers a wrong-typed read with the caller's default: two different defaults
    // tell a stored int from an entry of another type.
    const int value = store.GetInt(key, 0);
    // An entry of another type answers 0 and then 1, so it is refused. A stored 0 answers 0 both
    // times and passes, and a stored 5 skips the second read.
    if (value == 0 && store.GetInt(key, 1) == 1) {
        WarnUnusable(key, "is not a whole number", std::to_string(absent));
        return absent;
    }
    // The entry itself is left as it is, so the warning comes back on each read until a setter
    // overwrites it. A graphics quality of 7, for instance, keeps reading as 1.
    if (value < min || value > max) {
        WarnUnusable(key,
                     "holds " + std::to_string(value) + ", outside " + std::to_string(min) +
                         " to " + std::to_string(max),
                     std::to_string(absent));
        return absent;
    }
    return value;
}

float ReadStoredFloat(std::string_view key, float absent, float min, float max) {
    PreferenceStore& store = Prefs::Instance();
    if (!store.HasKey(key)) return absent;
    const float value = store.GetFloat(key, 0.0f);
    // Same test with two defaults as in ReadStoredInt. A real 0 passes it and meets the range
    // check next, where a sensitivity of 0 is below 0.1 and reads as 2.
    if (value == 0.0f && store.GetFloat(key, 1.0f) == 1.0f) {
        WarnUnusable(key, "is not a number", std::to_string(absent));
        return absent;
    }
    // Keep the negated form: with "value < min || value > max" both comparisons are false for NaN,
    // which would then be returned.
    if (!(value >= min && value <= max)) {  // NaN fails too
        WarnUnusable(key, "holds " + std::to_string(value) + ", outside its range",
                     std::to_string(absent));
        return absent;
    }
    return value;
}

// With flush off the result is true without anything having been saved, so it tells about storage
// only when flushing.
bool WriteStoredInt(std::string_view key, int value, bool flush) {
    Prefs::Instance().SetInt(key, value);
    return !flush || Prefs::Instance().Save();
}

bool WriteStoredFloat(std::string_view key, float value, bool flush) {
    Prefs::Instance().SetFloat(key, value);
    return !flush || Prefs::Instance().Save();
}

namespace GamePrefs {

namespace {
constexpr int kIntMax = std::numeric_limits<int>::max();

// A stored 2 is out of range and gives the absent value; it does not count as true.
bool ReadFlag(std::string_view key, bool absent) {
    return ReadStoredInt(key, absent ? 1 : 0, 0, 1) == 1;
}
// Drops the result of the write, so callers of the flag setters are not told when a flush fails.
void WriteFlag(std::string_view key, bool on) {
    WriteStoredInt(key, on ? 1 : 0);
}
}  // namespace

int SelectedDinoIndex() {
    // Only negative values are refused. The length of the selection list is not checked here, so
    // the caller must compare the result with it.
    return ReadStoredInt(StoredKeys::SELECTED_DINO_INDEX, 0, 0, kIntMax);
}
void SetSelectedDinoIndex(int listPosition) {
    WriteStoredInt(StoredKeys::SELECTED_DINO_INDEX, listPosition);
}
bool DinoOwned(int listPosition, bool absent) {
    return ReadFlag(StoredKeys::DinoOwned(listPosition), absent);
}
void SetDinoOwned(int listPosition) {
    WriteFlag(StoredKeys::DinoOwned(listPosition), true);
}

// The range keeps the cast within the enum as long as the Skin values run from 0 to kSkinCount - 1
// without gaps. The caller's absent value is returned unchecked.
Skin EquippedSkin(int creatureIndex, Skin absent) {
    return static_cast<Skin>(ReadStoredInt(StoredKeys::EquippedSkin(creatureIndex),
                                           static_cast<int>(absent), 0, kSkinCount - 1));
}
Eyes EquippedEye(int creatureIndex, Eyes absent) {
    return static_cast<Eyes>(ReadStoredInt(StoredKeys::EquippedEye(creatureIndex),
                                           static_cast<int>(absent), 0, kEyesCount - 1));
}
void SetEquippedSkin(int creatureIndex, Skin skin) {
    WriteStoredInt(StoredKeys::EquippedSkin(creatureIndex), static_cast<int>(skin));
}
void SetEquippedEye(int creatureIndex, Eyes eyes) {
    WriteStoredInt(StoredKeys::EquippedEye(creatureIndex), static_cast<int>(eyes));
}

bool SkinOwned(int creatureIndex, int card) {
    return ReadFlag(StoredKeys::SkinOwned(creatureIndex, card), card == 0);
}
bool EyeOwned(int creatureIndex, int card) {
    return ReadFlag(StoredKeys::EyeOwned(creatureIndex, card), card == 0);
}
// The counter is deleted first so that the flush inside WriteFlag comes after both changes.
// SkinAdsWatched then reads 0 for this card.
void SetSkinOwned(int creatureIndex, int card) {
    Prefs::DeleteKey(StoredKeys::SkinAd(creatureIndex, card));
    WriteFlag(StoredKeys::SkinOwned(creatureIndex, card), true);
}
void SetEyeOwned(int creatureIndex, int card) {
    Prefs::DeleteKey(StoredKeys::EyeAd(creatureIndex, card));
    WriteFlag(StoredKeys::EyeOwned(creatureIndex, card), true);
}
// A count above 2 is not capped: a stored 3 reads as 0, with a warning.
int SkinAdsWatched(int creatureIndex, int card) {
    return ReadStoredInt(StoredKeys::SkinAd(creatureIndex, card), 0, 0, 2);
}
int EyeAdsWatched(int creatureIndex, int card) {
    return ReadStoredInt(StoredKeys::EyeAd(creatureIndex, card), 0, 0, 2);
}
void SetSkinAdsWatched(int creatureIndex, int card, int count) {
    WriteStoredInt(StoredKeys::SkinAd(creatureIndex, card), count);
}
void SetEyeAdsWatched(int creatureIndex, int card, int count) {
    WriteStoredInt(StoredKeys::EyeAd(creatureIndex, card), count);
}

bool SfxOn() {
    return ReadFlag(StoredKeys::SFX_KEY, true);
}
void SetSfxOn(bool on) {
    WriteFlag(StoredKeys::SFX_KEY, on);
}
bool MusicOn() {
    return ReadFlag(StoredKeys::MUSIC_KEY, true);
}
void SetMusicOn(bool on) {
    WriteFlag(StoredKeys::MUSIC_KEY, on);
}
bool ReflectionsOn() {
    return ReadFlag(StoredKeys::REFLECTIONS_KEY, true);
}
void SetReflectionsOn(bool on) {
    WriteFlag(StoredKeys::REFLECTIONS_KEY, on);
}
int GraphicsQuality() {
    return ReadStoredInt(StoredKeys::GRAPHICS_QUALITY, 1, 0, 2);
}
void SetGraphicsQuality(int level) {
    WriteStoredInt(StoredKeys::GRAPHICS_QUALITY, level);
}
float Sensitivity() {
    return ReadStoredFloat(StoredKeys::Sensitivity, 2.0f, 0.1f, 8.0f);
}
void SetSensitivity(float sensitivity) {
    WriteStoredFloat(StoredKeys::Sensitivity, sensitivity);
}
// The entry serves as a flag: only 0 and 1 are accepted, and absent means not yet spawned.
bool PlayerEverSpawned() {
    return ReadFlag(StoredKeys::PlayTime, false);
}
// Calls WriteStoredInt directly because WriteFlag offers no way to skip the flush.
void SetPlayerEverSpawned() {
    WriteStoredInt(StoredKeys::PlayTime, 1, /*flush=*/false);
}
bool TutorialStepDone(std::string_view stepId) {
    return ReadFlag(StoredKeys::Tutorial(stepId), false);
}
void SetTutorialStepDone(std::string_view stepId) {
    WriteFlag(StoredKeys::Tutorial(stepId), true);
}
bool TutorialAllDone() {
    return ReadFlag(StoredKeys::TUTORIAL_ALL_DONE, false);
}
// A separate entry from the single steps: marking steps done does not set it, and setting it marks
// no step.
void SetTutorialAllDone() {
    WriteFlag(StoredKeys::TUTORIAL_ALL_DONE, true);
}

}  // namespace GamePrefs

}  // namespace dinosim
