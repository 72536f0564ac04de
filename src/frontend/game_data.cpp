/*
 * Converts the progression enumerations to their names and back, and applies the unlock rule to a
 * species. Both directions share one table for each enumeration, through NameOf and Parse, so a
 * name that is written out can be read in again.
 */
#include "frontend/game_data.h"

#include <algorithm>

namespace dinosim {

namespace {

// A name's position is its enumerator's number, so the tables must keep the order of the
// enumerations: Paid is 1 and stands second.
constexpr std::array<std::string_view, 4> kUnlockTypeNames = {"Owned", "Paid", "WatchAd", "Both"};
constexpr std::array<std::string_view, 3> kCurrencyTypeNames = {"Silver", "Gold", "Gems"};
constexpr std::array<std::string_view, kSkinCount> kSkinNames = {"SkinA", "SkinB", "SkinC"};
constexpr std::array<std::string_view, kEyesCount> kEyesNames = {
    "Type0", "Type1", "Type2",  "Type3",  "Type4",  "Type5",  "Type6",  "Type7",
    "Type8", "Type9", "Type10", "Type11", "Type12", "Type13", "Type14", "Type15"};

template <class E, std::size_t N>
std::string_view NameOf(const std::array<std::string_view, N>& names, E value) {
    // A negative value becomes a huge index here, so the one comparison below catches both ends.
    const auto index = static_cast<std::size_t>(value);
    return index < N ? names[index] : std::string_view("?");
}

template <class E, std::size_t N>
std::optional<E> Parse(const std::array<std::string_view, N>& names, std::string_view name) {
    const auto found = std::find(names.begin(), names.end(), name);
    if (found == names.end()) return std::nullopt;
    return static_cast<E>(found - names.begin());
}

}  // namespace

std::string_view UnlockTypeName(UnlockType type) {
    return NameOf(kUnlockTypeNames, type);
}
std::string_view CurrencyTypeName(CurrencyType type) {
    return NameOf(kCurrencyTypeNames, type);
}
std::string_view SkinName(Skin skin) {
    return NameOf(kSkinNames, skin);
}
std::string_view EyesName(Eyes eyes) {
    return NameOf(kEyesNames, eyes);
}
std::optional<UnlockType> ParseUnlockType(std::string_view name) {
    return Parse<UnlockType>(kUnlockTypeNames, name);
}
std::optional<CurrencyType> ParseCurrencyType(std::string_view name) {
    return Parse<CurrencyType>(kCurrencyTypeNames, name);
}
std::optional<Skin> ParseSkin(std::string_view name) {
    return Parse<Skin>(kSkinNames, name);
}
std::optional<Eyes> ParseEyes(std::string_view name) {
    return Parse<Eyes>(kEyesNames, name);
}

// Free wins over whatever was authored. For a species that is not free only Owned changes, to
// Paid; WatchAd and Both stay.
void ApplyUnlockRule(DinoData& dino) {
    if (dino.isFree) {
        dino.unlockType = UnlockType::Owned;
    } else if (dino.unlockType == UnlockType::Owned) {
        dino.unlockType = UnlockType::Paid;
    }
}

}  // namespace dinosim
