/*
 * Reads the four JSON files of the game data into one GameData and refuses the whole set at the
 * first problem. LoadGameData takes the files in turn: each is parsed by its own function, which
 * reads fields through the Fields helper, and the three lists are then checked for count, repeats
 * and a usable first entry. A last check compares values across files, so it runs only when the
 * four have passed. Errors travel as one string that begins with the file's name, and results are
 * built in locals, so a failed load leaves the caller's data as it was.
 */
#include "frontend/game_data_loader.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>

#include "creature/species/species_registry.h"
#include "platform/core/log.h"
#include "platform/io/assets_directory.h"
#include "platform/io/input_file.h"
#include "platform/services/web_browser.h"

namespace dinosim {

namespace {

using nlohmann::json;

// Reads the fields of one JSON object, remembering the first problem as
// `<file>: <where>: field "<name>": <problem>`.
class Fields {
  public:
    // Keeps a view of the file name and references to the object and the error string, so these
    // must outlive the reader; only the entry's description is its own copy.
    Fields(std::string_view file, std::string where, const json& object, std::string& error)
        : file_(file), where_(std::move(where)), object_(object), error_(error) {}

    // Returns false so that a reader can report and give up in one statement. A missing price in
    // the third skin entry reads: skins.json: entry 2 ("Name"): field "price": missing. The entry
    // part is left out when it is empty, as for the settings file.
    bool Fail(std::string_view field, std::string_view problem) {
        error_ = std::string(file_) + ": " + where_ + (where_.empty() ? "" : ": ") + "field \"" +
                 std::string(field) + "\": " + std::string(problem);
        return false;
    }

    // Catches misspelled field names, which would otherwise go unnoticed. The parsers call it
    // first, so a misspelled field is reported under the name the author typed rather than as a
    // missing one.
    bool OnlyKnown(std::initializer_list<std::string_view> known) {
        for (const auto& item : object_.items()) {
            if (std::find(known.begin(), known.end(), item.key()) == known.end())
                return Fail(item.key(), "unknown field");
        }
        return true;
    }

    bool Bool(std::string_view key, bool& out) {
        const json* v = Find(key);
        if (!v) return false;
        // The type must match exactly: 0, 1 or "true" is refused, not converted.
        if (!v->is_boolean()) return Fail(key, "must be true or false (got " + Type(*v) + ")");
        out = v->get<bool>();
        return true;
    }

    bool Int(std::string_view key, int min, int& out) {
        const json* v = Find(key);
        if (!v) return false;
        if (!v->is_number_integer())
            return Fail(key, "must be a whole number (got " + Type(*v) + ")");
        const auto number = v->get<std::int64_t>();
        // The parser keeps non-negative whole numbers as unsigned, and one above the signed 64-bit
        // range would turn negative in the conversion above: 18446744073709551615 becomes -1.
        // Testing the unsigned value first gives such a number the right message.
        if (v->is_number_unsigned() && v->get<std::uint64_t>() > std::uint64_t(INT32_MAX))
            return Fail(key, "must be at most " + std::to_string(INT32_MAX));
        // Reached by numbers that are small enough, so this is the test for the lower bound: with
        // a minimum of 0, -5 fails here.
        if (number < min || number > std::numeric_limits<int>::max()) {
            return Fail(key, "must be a whole number of at least " + std::to_string(min) +
                                 " (got " + v->dump() + ")");
        }
        out = static_cast<int>(number);
        return true;
    }

    bool String(std::string_view key, std::string& out, bool allowEmpty = true) {
        const json* v = Find(key);
        if (!v) return false;
        if (!v->is_string()) return Fail(key, "must be a string (got " + Type(*v) + ")");
        out = v->get<std::string>();
        // The output already holds the empty string when this fails, so a caller must drop its
        // record on false, as the parsers here do with their locals.
        if (!allowEmpty && out.empty()) return Fail(key, "must not be empty");
        return true;
    }

    // Reads the name through String, so a missing field or a wrong type is reported there, and
    // leaves the output alone unless the name is known. The match is exact: "paid" is not Paid.
    // The choices text serves only the message.
    template <class E>
    bool Enum(std::string_view key, std::optional<E> (*parse)(std::string_view),
              std::string_view choices, E& out) {
        std::string name;
        if (!String(key, name)) return false;
        const std::optional<E> value = parse(name);
        if (!value) {
            return Fail(key, "must be one of " + std::string(choices) + " (got \"" + name + "\")");
        }
        out = *value;
        return true;
    }

  private:
    static std::string Type(const json& v) {
        // The library calls each kind of number just "number", which would not explain why a whole
        // number was refused. A value written as 1.0 counts as a fraction too.
        if (v.is_number_float()) return "a fraction";
        return v.type_name();
    }
    // Each field is required: absence is recorded as an error here, so the readers need only
    // return false on null. The pointer leads into the object being read and is valid as long as
    // that is.
    const json* Find(std::string_view key) {
        const auto it = object_.find(key);
        if (it == object_.end()) {
            Fail(key, "missing");
            return nullptr;
        }
        return &*it;
    }

    std::string_view file_;
    std::string where_;
    const json& object_;
    std::string& error_;
};

// These lists are shown to the data's author and decide nothing; keep them in step with the name
// tables that the parse functions use.
constexpr std::string_view kUnlockChoices = "Owned, Paid, WatchAd, Both";
constexpr std::string_view kCurrencyChoices = "Silver, Gold, Gems";
constexpr std::string_view kSkinChoices = "SkinA, SkinB, SkinC";
constexpr std::string_view kEyesChoices = "Type0 to Type15";

bool ParseJson(std::string_view text, std::string_view file, json& out, std::string& error) {
    // With exceptions turned off, bad input yields a discarded value instead of a throw, which is
    // what the next test looks for.
    out = json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (out.is_discarded()) {
        error = std::string(file) + ": not valid JSON";
        return false;
    }
    return true;
}

// The top level of a card or species file: an array of objects.
bool ArrayOfObjects(const json& root, std::string_view file, std::string& error) {
    if (!root.is_array()) {
        error = std::string(file) + ": must hold an array of entries";
        return false;
    }
    // The entry parsers look fields up by name in each element, which needs an object, so this
    // runs before them. An empty array passes here and is left to the count checks.
    for (std::size_t i = 0; i < root.size(); ++i) {
        if (!root[i].is_object()) {
            error = std::string(file) + ": entry " + std::to_string(i) + ": must be an object";
            return false;
        }
    }
    return true;
}

// Runs before the entry's fields are checked, so the name may be missing or not a string; then the
// index alone identifies the entry. Indexes count from 0, giving for example: entry 3 ("Rex").
std::string EntryName(std::size_t index, const json& entry, std::string_view nameKey) {
    std::string where = "entry " + std::to_string(index);
    const auto name = entry.find(nameKey);
    if (name != entry.end() && name->is_string())
        where += " (\"" + name->get<std::string>() + "\")";
    return where;
}

// Price fields shared by species and cards.
bool ReadPrice(Fields& f, UnlockType& unlock, CurrencyType& currency, int& price) {
    // The chain stops at the first failure, which keeps a later field from overwriting the error
    // already recorded.
    return f.Enum("unlockType", ParseUnlockType, kUnlockChoices, unlock) &&
           f.Enum("currencyType", ParseCurrencyType, kCurrencyChoices, currency) &&
           f.Int("price", 0, price);
}

// For problems of a whole file or between entries, where no Fields reader is at hand. Unlike
// Fields::Fail it returns the message, and the caller stores it.
std::string Fail(std::string_view file, const std::string& problem) {
    return std::string(file) + ": " + problem;
}

// Unknown names were already refused by ParseSpeciesList, so a count equal to the number of
// species classes, without repeats, is how the list is held to one entry for each class. Adding a
// class therefore calls for an entry in species.json as well.
bool CheckSelectionList(const std::vector<DinoData>& species, std::string_view file,
                        std::string& error) {
    const std::size_t count = SpeciesClasses().size();
    if (species.size() != count) {
        error = Fail(file, "must list all " + std::to_string(count) + " species (got " +
                               std::to_string(species.size()) + ")");
        return false;
    }
    for (std::size_t i = 0; i < species.size(); ++i) {
        // Compares with earlier entries only, so each pair is tested once and the message blames
        // the later entry and points back to the first.
        for (std::size_t j = 0; j < i; ++j) {
            if (species[j].species == species[i].species) {
                error = Fail(file, "entry " + std::to_string(i) + " (\"" + species[i].species +
                                       "\"): field \"species\": already listed as entry " +
                                       std::to_string(j));
                return false;
            }
        }
    }
    if (!species[0].isFree) {
        error = Fail(file, "entry 0 (\"" + species[0].species +
                               "\"): field \"isFree\": the first species must be free");
        return false;
    }
    return true;
}

// Serves both card lists: the member pointer says which field holds the card's type. The count
// equals the number of enumerators, so with no type repeated each one has exactly one card. Three
// skin cards without a repeat must be SkinA, SkinB and SkinC in some order.
template <class Card, class Type>
bool CheckCards(const std::vector<Card>& cards, Type Card::*type, int count, std::string_view file,
                std::string_view typeField, std::string& error) {
    if (static_cast<int>(cards.size()) != count) {
        error = Fail(file, "must hold " + std::to_string(count) + " cards (got " +
                               std::to_string(cards.size()) + ")");
        return false;
    }
    for (std::size_t i = 0; i < cards.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            if (cards[j].*type == cards[i].*type) {
                error = Fail(file, "entry " + std::to_string(i) + ": field \"" +
                                       std::string(typeField) + "\": already used by entry " +
                                       std::to_string(j));
                return false;
            }
        }
    }
    // The count test above guarantees a first card. It is the default look, so it has to be
    // available without unlocking.
    if (cards[0].unlockType != UnlockType::Owned) {
        error = Fail(file, "entry 0: field \"unlockType\": the default card must be Owned");
        return false;
    }
    return true;
}

// The first skin and eye cards are what a species wears until something else is equipped.
bool CheckDefaultAppearance(const GameData& data, std::string& error) {
    // Relies on CheckCards having passed for both lists, since that is what makes the first
    // elements exist.
    const Skin skin = data.skins[0].skinType;
    const Eyes eyes = data.eyes[0].eyeType;
    for (std::size_t i = 0; i < data.species.size(); ++i) {
        const DinoData& d = data.species[i];
        // Names the first field that differs, skin before eyes, or null when both match. The
        // message below tells the two apart by the first letter, so renaming either string affects
        // that test.
        const char* field = d.skin != skin ? "skin" : d.eyes != eyes ? "eyes" : nullptr;
        if (!field) continue;
        error = Fail("species.json",
                     "entry " + std::to_string(i) + " (\"" + d.species + "\"): field \"" + field +
                         "\": must be the first card's (" +
                         std::string(field[0] == 's' ? SkinName(skin) : EyesName(eyes)) + ")");
        return false;
    }
    const RuntimeData& r = data.runtimeData;
    // Only the upper end needs a test, because the index was read with a minimum of 0. With 10
    // species, 9 passes and 10 is refused.
    if (r.creatureIndex >= static_cast<int>(data.species.size())) {
        error = Fail("game.json",
                     "field \"runtimeData.creatureIndex\": must be below the number of species (" +
                         std::to_string(data.species.size()) + ")");
        return false;
    }
    // The record has to start with the default cards too. If both differ, skinType is the one
    // reported.
    if (r.skinType != skin || r.eyeType != eyes) {
        error = Fail("game.json", std::string("field \"runtimeData.") +
                                      (r.skinType != skin ? "skinType" : "eyeType") +
                                      "\": must be the first card's");
        return false;
    }
    return true;
}

}  // namespace

std::filesystem::path DefaultGameDataPath() {
    return AssetsDirectory() / "gamedata";
}

// Turns the text into a list in file order. An error in one entry rejects the whole text, and the
// output is replaced only after the last entry has passed.
bool ParseSpeciesList(std::string_view text, std::string_view file, std::vector<DinoData>& out,
                      std::string& error) {
    json root;
    if (!ParseJson(text, file, root, error) || !ArrayOfObjects(root, file, error)) return false;
    std::vector<DinoData> list;
    for (std::size_t i = 0; i < root.size(); ++i) {
        Fields f(file, EntryName(i, root[i], "species"), root[i], error);
        DinoData d;
        // Taken from the position, never from the file, so the two cannot disagree; a
        // creatureIndex field in the file is refused as unknown.
        d.creatureIndex = static_cast<int>(i);
        // The order of this chain decides which problem is reported when an entry has several:
        // evaluation stops at the first reader that fails.
        if (!f.OnlyKnown({"species", "dinoName", "isFree", "unlockType", "currencyType", "price",
                          "dinoIcon", "skin", "eyes", "description"}) ||
            !f.String("species", d.species, false) || !f.String("dinoName", d.dinoName, false) ||
            !f.Bool("isFree", d.isFree) || !ReadPrice(f, d.unlockType, d.currencyType, d.price) ||
            !f.String("dinoIcon", d.dinoIcon) || !f.Enum("skin", ParseSkin, kSkinChoices, d.skin) ||
            !f.Enum("eyes", ParseEyes, kEyesChoices, d.eyes) ||
            !f.String("description", d.description)) {
            return false;
        }
        if (!FindSpeciesClass(d.species)) return f.Fail("species", "is not a species of the game");
        // Remembers what the file said, so that a correction is logged rather than made silently.
        // A free species authored as Paid becomes Owned, and one that is not free but authored as
        // Owned becomes Paid. The load goes on in both cases, and the price stays as read.
        const UnlockType authored = d.unlockType;
        ApplyUnlockRule(d);
        if (d.unlockType != authored) {
            Log::Warning(std::string(file) + ": " + EntryName(i, root[i], "species") +
                         ": field \"unlockType\": " + std::string(UnlockTypeName(authored)) +
                         " read as " + std::string(UnlockTypeName(d.unlockType)) +
                         (d.isFree ? " (the species is free)" : " (the species is not free)"));
        }
        list.push_back(std::move(d));
    }
    out = std::move(list);
    return true;
}

// Works like ParseSpeciesList, but the unlock type is kept as authored. Count, repeats and the
// default card are left to CheckCards, so a list accepted here may still be refused by
// LoadGameData.
bool ParseSkinCards(std::string_view text, std::string_view file, std::vector<SkinData>& out,
                    std::string& error) {
    json root;
    if (!ParseJson(text, file, root, error) || !ArrayOfObjects(root, file, error)) return false;
    std::vector<SkinData> cards;
    for (std::size_t i = 0; i < root.size(); ++i) {
        Fields f(file, EntryName(i, root[i], "skinName"), root[i], error);
        SkinData c;
        if (!f.OnlyKnown({"skinName", "skinType", "icon", "unlockType", "currencyType", "price"}) ||
            !f.String("skinName", c.skinName, false) ||
            !f.Enum("skinType", ParseSkin, kSkinChoices, c.skinType) || !f.String("icon", c.icon) ||
            !ReadPrice(f, c.unlockType, c.currencyType, c.price)) {
            return false;
        }
        cards.push_back(std::move(c));
    }
    out = std::move(cards);
    return true;
}

// The eye counterpart of ParseSkinCards, with the same all-or-nothing output; the two must change
// together when a field common to both cards changes.
bool ParseEyeCards(std::string_view text, std::string_view file, std::vector<EyeData>& out,
                   std::string& error) {
    json root;
    if (!ParseJson(text, file, root, error) || !ArrayOfObjects(root, file, error)) return false;
    std::vector<EyeData> cards;
    for (std::size_t i = 0; i < root.size(); ++i) {
        Fields f(file, EntryName(i, root[i], "eyeName"), root[i], error);
        EyeData c;
        if (!f.OnlyKnown({"eyeName", "eyeType", "icon", "unlockType", "currencyType", "price"}) ||
            !f.String("eyeName", c.eyeName, false) ||
            !f.Enum("eyeType", ParseEyes, kEyesChoices, c.eyeType) || !f.String("icon", c.icon) ||
            !ReadPrice(f, c.unlockType, c.currencyType, c.price)) {
            return false;
        }
        cards.push_back(std::move(c));
    }
    out = std::move(cards);
    return true;
}

// Fills only the record, the starting balances and the link. The lists already in the output are
// left alone, which lets LoadGameData pass the same GameData it has put the species and cards
// into.
bool ParseGameSettings(std::string_view text, std::string_view file, GameData& out,
                       std::string& error) {
    json root;
    if (!ParseJson(text, file, root, error)) return false;
    if (!root.is_object()) {
        error = std::string(file) + ": must hold an object";
        return false;
    }
    Fields top(file, "", root, error);
    if (!top.OnlyKnown({"runtimeData", "startingBalances", "privacyPolicyLink"})) return false;
    // Both sections must be known to exist as objects before the square-bracket lookups below,
    // which would add a null entry for a missing key instead of reporting it.
    for (const char* section : {"runtimeData", "startingBalances"}) {
        const auto it = root.find(section);
        if (it == root.end()) return top.Fail(section, "missing");
        if (!it->is_object()) return top.Fail(section, "must be an object");
    }
    // Nested fields are named by their path ("runtimeData.skinType").
    RuntimeData record;
    {
        const json& r = root["runtimeData"];
        // Fields looks a value up and reports it under the same key, so the section is copied with
        // full paths as keys. The copy must stay alive while the reader uses it.
        json prefixed = json::object();
        for (const auto& item : r.items()) prefixed["runtimeData." + item.key()] = item.value();
        Fields f(file, "", prefixed, error);
        if (!f.OnlyKnown({"runtimeData.creatureIndex", "runtimeData.dinoName",
                          "runtimeData.skinType", "runtimeData.eyeType"}) ||
            !f.Int("runtimeData.creatureIndex", 0, record.creatureIndex) ||
            !f.String("runtimeData.dinoName", record.dinoName) ||
            !f.Enum("runtimeData.skinType", ParseSkin, kSkinChoices, record.skinType) ||
            !f.Enum("runtimeData.eyeType", ParseEyes, kEyesChoices, record.eyeType)) {
            return false;
        }
    }
    StartingBalances balances;
    {
        json prefixed = json::object();
        for (const auto& item : root["startingBalances"].items())
            prefixed["startingBalances." + item.key()] = item.value();
        // The minimum of 0 for each amount keeps a first run from starting with a negative
        // balance, which CurrencyManager does not accept as a balance.
        Fields f(file, "", prefixed, error);
        if (!f.OnlyKnown(
                {"startingBalances.silver", "startingBalances.gold", "startingBalances.gems"}) ||
            !f.Int("startingBalances.silver", 0, balances.silver) ||
            !f.Int("startingBalances.gold", 0, balances.gold) ||
            !f.Int("startingBalances.gems", 0, balances.gems)) {
            return false;
        }
    }
    std::string link;
    if (!top.String("privacyPolicyLink", link)) return false;
    // Handed to the system browser: only a web address, never a file or a command.
    if (!IsWebAddress(link))
        return top.Fail("privacyPolicyLink", "must be an http:// or https:// address");
    // Nothing is written to the output before this point, so a refused file changes none of it.
    out.runtimeData = std::move(record);
    out.startingBalances = balances;
    out.privacyPolicyLink = std::move(link);
    return true;
}

// Loads and checks the four files of a directory. On false the error names the cause and the
// output is unchanged.
bool LoadGameData(const std::filesystem::path& directory, GameData& out, std::string& error) {
    GameData data;
    // Shared steps for one file: read the text, then hand it with the bare file name to that
    // file's own parser and checks. A read error is passed on as it is; only messages from the
    // parser get the directory put in front.
    const auto read = [&](const char* name, auto parse) {
        std::string text;
        if (!ReadInputFile(directory / name, InputKind::Data, text, error)) return false;
        if (!parse(text, (directory / name).filename().string())) {
            // Joining as paths turns "skins.json: not valid JSON" in the directory assets/gamedata
            // into "assets/gamedata/skins.json: not valid JSON".
            error = (directory / error).string();  // the message starts with the file's name
            return false;
        }
        return true;
    };
    // The files are taken in this order and the first failure ends the chain, so the error left
    // behind belongs to that file.
    const bool ok =
        read("species.json",
             [&](const std::string& t, const std::string& n) {
                 return ParseSpeciesList(t, n, data.species, error) &&
                        CheckSelectionList(data.species, n, error);
             }) &&
        read("skins.json",
             [&](const std::string& t, const std::string& n) {
                 return ParseSkinCards(t, n, data.skins, error) &&
                        CheckCards(data.skins, &SkinData::skinType, kSkinCount, n, "skinType",
                                   error);
             }) &&
        read("eyes.json",
             [&](const std::string& t, const std::string& n) {
                 return ParseEyeCards(t, n, data.eyes, error) &&
                        CheckCards(data.eyes, &EyeData::eyeType, kEyesCount, n, "eyeType", error);
             }) &&
        read("game.json", [&](const std::string& t, const std::string& n) {
            return ParseGameSettings(t, n, data, error);
        });
    if (!ok) return false;
    // Needs the lists and the record together, so it cannot be part of any single file's checks.
    // Its messages also begin with a file name and get the directory in the same way.
    if (!CheckDefaultAppearance(data, error)) {
        error = (directory / error).string();
        return false;
    }
    out = std::move(data);
    return true;
}

// Reads the files anew on each call and keeps nothing. A failure is logged here, so a caller has
// only to handle the empty result, as CurrencyManager does by keeping its own values.
std::optional<GameData> LoadShippedGameData() {
    GameData data;
    std::string error;
    if (!LoadGameData(DefaultGameDataPath(), data, error)) {
        Log::Error("game data: " + error);
        return std::nullopt;
    }
    return data;
}

}  // namespace dinosim
