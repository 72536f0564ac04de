#pragma once
// Reads the game's progression data from a directory of JSON files (the shipped one is
// assets/gamedata/):
//   species.json  the selection list: an array of species entries, the free default first
//   skins.json    the three skin cards, the default card first
//   eyes.json     the sixteen eye cards, the default card first
//   game.json     the run-time record's initial values, the starting balances, the
//                 privacy-policy address
// Everything is validated; nothing throws. A problem comes back as one message naming the file,
// the entry and the field: `species.json: entry 4 ("Ovi"): field "price": must be a whole
// number of at least 0 (got -5)`.
//
// Besides each field's own rule, the set must hang together: every species exactly once, the
// first species free, the first skin and eye cards owned and worn by every species that has
// never equipped another (so every reader of an absent "equipped" entry agrees), and the
// run-time record starting on a listed species in its default appearance.

#include <filesystem>
#include <string>
#include <string_view>

#include "frontend/game_data.h"

namespace dinosim {

// The gamedata folder of the assets directory.
std::filesystem::path DefaultGameDataPath();

// On success `out` holds the data; on failure it is unchanged and `error` says what is wrong.
bool LoadGameData(const std::filesystem::path& directory, GameData& out, std::string& error);

// The same for one file's text, for tools and tests; `fileName` ("species.json") picks what
// the text holds and names it in messages. Checks across files are left to LoadGameData.
bool ParseSpeciesList(std::string_view text, std::string_view fileName, std::vector<DinoData>& out,
                      std::string& error);
bool ParseSkinCards(std::string_view text, std::string_view fileName, std::vector<SkinData>& out,
                    std::string& error);
bool ParseEyeCards(std::string_view text, std::string_view fileName, std::vector<EyeData>& out,
                   std::string& error);
bool ParseGameSettings(std::string_view text, std::string_view fileName, GameData& out,
                       std::string& error);

// The one-shot load the run-wide services use: the shipped data, or, when it cannot be read,
// nothing (the error is logged once per call).
std::optional<GameData> LoadShippedGameData();

}  // namespace dinosim
