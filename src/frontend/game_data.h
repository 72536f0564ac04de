#pragma once
// The game's progression data: the playable species as the selection list offers them, the
// skin and eye cards of the loadout, how each is unlocked and what it costs, the run-time
// record of the player's current choice and the starting balances. All of it is authored in
// assets/gamedata/ (see game_data_loader.h); the enumerations are stored as their integer
// values in the preferences, so their numbers never change.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dinosim {

enum class UnlockType { Owned = 0, Paid = 1, WatchAd = 2, Both = 3 };
enum class CurrencyType { Silver = 0, Gold = 1, Gems = 2 };
enum class Skin { SkinA = 0, SkinB = 1, SkinC = 2 };
enum class Eyes {
    Type0 = 0,
    Type1,
    Type2,
    Type3,
    Type4,
    Type5,
    Type6,
    Type7,
    Type8,
    Type9,
    Type10,
    Type11,
    Type12,
    Type13,
    Type14,
    Type15
};

inline constexpr int kSkinCount = 3;
inline constexpr int kEyesCount = 16;

// Member names ("Paid", "Gold", "SkinB", "Type7") for data files and logs, and back. The
// parsers return nothing for an unknown name.
std::string_view UnlockTypeName(UnlockType type);
std::string_view CurrencyTypeName(CurrencyType type);
std::string_view SkinName(Skin skin);
std::string_view EyesName(Eyes eyes);
std::optional<UnlockType> ParseUnlockType(std::string_view name);
std::optional<CurrencyType> ParseCurrencyType(std::string_view name);
std::optional<Skin> ParseSkin(std::string_view name);
std::optional<Eyes> ParseEyes(std::string_view name);

// One entry of the species selection list. Its position in the list is its creatureIndex:
// the stored selection is read back as the creature index at start, so the two must agree.
struct DinoData {
    std::string species;  // the species class ("Rex"), whose model and controller it plays
    bool isFree = false;
    UnlockType unlockType = UnlockType::Paid;
    CurrencyType currencyType = CurrencyType::Silver;
    int price = 0;
    int creatureIndex = 0;
    std::string dinoName;  // shown upper-cased in the top bar
    std::string dinoIcon;  // name of the card picture
    Skin skin = Skin::SkinA;
    Eyes eyes = Eyes::Type0;
    std::string description;
};

// One skin card of the loadout.
struct SkinData {
    std::string skinName;
    Skin skinType = Skin::SkinA;
    std::string icon;
    UnlockType unlockType = UnlockType::Owned;
    CurrencyType currencyType = CurrencyType::Silver;
    int price = 0;
};

// One eye card of the loadout.
struct EyeData {
    std::string eyeName;
    Eyes eyeType = Eyes::Type0;
    std::string icon;
    UnlockType unlockType = UnlockType::Owned;
    CurrencyType currencyType = CurrencyType::Silver;
    int price = 0;
};

// Which species and appearance the player has chosen, for the whole run.
struct RuntimeData {
    int creatureIndex = 0;
    std::string dinoName;
    Skin skinType = Skin::SkinA;
    Eyes eyeType = Eyes::Type0;
};

// What a first launch starts with.
struct StartingBalances {
    int silver = 0;
    int gold = 0;
    int gems = 0;
};

struct GameData {
    std::vector<DinoData> species;  // the selection list, in its order
    std::vector<SkinData> skins;    // the loadout's skin cards, the default first
    std::vector<EyeData> eyes;      // the eye cards, the default first
    RuntimeData runtimeData;        // the record's initial values
    StartingBalances startingBalances;
    std::string privacyPolicyLink;
};

// The authoring rule every species entry obeys: a free species needs no unlocking, and a
// species that is not free is never simply owned.
void ApplyUnlockRule(DinoData& dino);

}  // namespace dinosim
