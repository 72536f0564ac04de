#pragma once
// Every entry the game keeps in the stored preferences: its key, its type and the value a
// reader uses when it is absent. Everything that survives a restart is one of these entries;
// there is no save file of the game's own.
//
// Index spaces differ between keys: the selected species and "DINO_OWNED_" use the position in
// the selection list, the skin and eye keys use the species' creature index (the same number,
// since a species' creature index is its list position) and the position of the card in the
// loadout; the equipped keys store the Skin / Eyes value itself.
//
// Reads go through the engine's preference registry. An entry of the wrong type or outside its
// range (a hand-edited or damaged file) reads as the absent value with a warning naming the
// key. Writes are flushed to storage at once, except "PlayTime", which waits for the next save.

#include <string>
#include <string_view>

#include "frontend/game_data.h"

namespace dinosim {

namespace StoredKeys {
inline constexpr const char* SELECTED_DINO_INDEX = "SELECTED_DINO_INDEX";
inline constexpr const char* CURRENCY_SILVER = "CURRENCY_SILVER";
inline constexpr const char* CURRENCY_GOLD = "CURRENCY_GOLD";
inline constexpr const char* CURRENCY_GEMS = "CURRENCY_GEMS";
inline constexpr const char* SFX_KEY = "SFX_KEY";
inline constexpr const char* MUSIC_KEY = "MUSIC_KEY";
inline constexpr const char* REFLECTIONS_KEY = "REFLECTIONS_KEY";
inline constexpr const char* GRAPHICS_QUALITY = "GRAPHICS_QUALITY";
inline constexpr const char* Sensitivity = "Sensitivity";
inline constexpr const char* PlayTime = "PlayTime";
inline constexpr const char* TUTORIAL_ALL_DONE = "TUTORIAL_ALL_DONE";

std::string DinoOwned(int listPosition);             // "DINO_OWNED_3"
std::string EquippedSkin(int creatureIndex);         // "DINO_3_EQUIPPED_SKIN"
std::string EquippedEye(int creatureIndex);          // "DINO_3_EQUIPPED_EYE"
std::string SkinOwned(int creatureIndex, int card);  // "DINO_3_SKIN_OWNED_1"
std::string EyeOwned(int creatureIndex, int card);   // "DINO_3_EYE_OWNED_1"
std::string SkinAd(int creatureIndex, int card);     // "DINO_3_SKIN_AD_1"
std::string EyeAd(int creatureIndex, int card);      // "DINO_3_EYE_AD_1"
std::string Tutorial(std::string_view stepId);       // "TUTORIAL_" + step id
const char* Currency(CurrencyType type);             // null for an unknown type
}  // namespace StoredKeys

// Typed reads with a range: a present entry of another type, or outside [min, max], reads as
// `absent` with a warning.
int ReadStoredInt(std::string_view key, int absent, int min, int max);
float ReadStoredFloat(std::string_view key, float absent, float min, float max);
// Writes and flushes (unless `flush` is false). False when the flush did not reach storage;
// the value then stays in memory and goes out with the next save.
bool WriteStoredInt(std::string_view key, int value, bool flush = true);
bool WriteStoredFloat(std::string_view key, float value, bool flush = true);

// One accessor per entry, with the absent value every reader uses. Where readers differ (the
// equipped appearance, owned species), the caller passes its own.
namespace GamePrefs {
int SelectedDinoIndex();
void SetSelectedDinoIndex(int listPosition);
// `absent` is what a never-written entry means to the caller (owned for the first card).
bool DinoOwned(int listPosition, bool absent);
void SetDinoOwned(int listPosition);

Skin EquippedSkin(int creatureIndex, Skin absent);
Eyes EquippedEye(int creatureIndex, Eyes absent);
void SetEquippedSkin(int creatureIndex, Skin skin);
void SetEquippedEye(int creatureIndex, Eyes eyes);
// The first card of each list is owned from the start.
bool SkinOwned(int creatureIndex, int card);
bool EyeOwned(int creatureIndex, int card);
void SetSkinOwned(int creatureIndex, int card);  // also forgets the ads watched toward it
void SetEyeOwned(int creatureIndex, int card);
// Rewarded ads already watched toward a card (0 to 2).
int SkinAdsWatched(int creatureIndex, int card);
int EyeAdsWatched(int creatureIndex, int card);
void SetSkinAdsWatched(int creatureIndex, int card, int count);
void SetEyeAdsWatched(int creatureIndex, int card, int count);

bool SfxOn();
void SetSfxOn(bool on);
bool MusicOn();
void SetMusicOn(bool on);
bool ReflectionsOn();
void SetReflectionsOn(bool on);
int GraphicsQuality();  // 0, 1 or 2
void SetGraphicsQuality(int level);
float Sensitivity();  // 0.1 to 8
void SetSensitivity(float sensitivity);
bool PlayerEverSpawned();
void SetPlayerEverSpawned();  // not flushed: the next save takes it
bool TutorialStepDone(std::string_view stepId);
void SetTutorialStepDone(std::string_view stepId);
bool TutorialAllDone();
void SetTutorialAllDone();
}  // namespace GamePrefs

}  // namespace dinosim
