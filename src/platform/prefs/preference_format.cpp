/*
 * Turns the preference map into JSON text and back, and checks and repairs UTF-8. Encoding wraps
 * each value in an object that names its type; decoding uses that name to choose the check the
 * value must pass. The helpers report bad data through their return values, and one bad entry
 * rejects the whole text, so the caller gets all the entries or none.
 */
#include "platform/prefs/preference_format.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

namespace dinosim {

namespace {

using nlohmann::json;

json EncodeFloat(float value) {
    // The JSON library writes a non-finite number as null, which would lose which of the three it
    // was.
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    // Every float is exactly representable as a double, and the double is printed with
    // enough digits to read back the same double: the float survives bit for bit.
    return static_cast<double>(value);
}

bool DecodeFloat(const json& value, float& out) {
    if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        if (text == "nan")
            out = std::numeric_limits<float>::quiet_NaN();
        else if (text == "inf")
            out = std::numeric_limits<float>::infinity();
        else if (text == "-inf")
            out = -std::numeric_limits<float>::infinity();
        else
            return false;
        return true;
    }
    // Integer literals pass as well, so a hand-written 1 reads as 1.0f.
    if (!value.is_number()) return false;
    const double number = value.get<double>();
    // A hand-edited value beyond float range has no float to become.
    if (!(std::fabs(number) <= static_cast<double>(FLT_MAX))) return false;
    out = static_cast<float>(number);
    return true;
}

bool DecodeInt(const json& value, int& out) {
    // The parser keeps non-negative integers as unsigned, so 120 is handled here and -5 below.
    // Comparing before narrowing matters: 18446744073709551615 read as a signed number would pass
    // for -1.
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return false;
        out = static_cast<int>(number);
        return true;
    }
    // A number with a fraction part, even 3.0, is a float to the library and is refused.
    if (!value.is_number_integer()) return false;
    const auto number = value.get<std::int64_t>();
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) {
        return false;
    }
    out = static_cast<int>(number);
    return true;
}

json EncodeEntry(const PreferenceValue& value) {
    if (const int* i = std::get_if<int>(&value)) return {{"type", "int"}, {"value", *i}};
    if (const float* f = std::get_if<float>(&value)) {
        return {{"type", "float"}, {"value", EncodeFloat(*f)}};
    }
    // With int and float ruled out the variant holds a string, so std::get finds its type.
    return {{"type", "string"}, {"value", std::get<std::string>(value)}};
}

// Returns an empty string on success, otherwise what is wrong with the entry.
std::string DecodeEntry(const json& entry, PreferenceValue& out) {
    if (!entry.is_object()) return "is not an object";
    const auto type = entry.find("type");
    const auto value = entry.find("value");
    // The string test must come before get_ref below, which throws on another type.
    if (type == entry.end() || !type->is_string()) return "has no \"type\" string";
    if (value == entry.end()) return "has no \"value\"";
    const std::string& typeName = type->get_ref<const std::string&>();
    if (typeName == "int") {
        int number = 0;
        if (!DecodeInt(*value, number)) return "has a value that is not an int";
        out = number;
    } else if (typeName == "float") {
        float number = 0.0f;
        if (!DecodeFloat(*value, number)) return "has a value that is not a float";
        out = number;
    } else if (typeName == "string") {
        if (!value->is_string()) return "has a value that is not a string";
        out = value->get<std::string>();
    } else {
        return "has unknown type \"" + typeName + "\"";
    }
    return {};
}

}  // namespace

// The JSON object keeps its keys sorted, so the same entries give the same text whatever order
// they were set in.
std::string EncodePreferences(const PreferenceEntries& entries) {
    json encoded = json::object();
    for (const auto& [key, value] : entries) encoded[key] = EncodeEntry(value);
    const json document = {{"version", kPreferenceFormatVersion}, {"entries", std::move(encoded)}};
    // Keys and strings are kept valid UTF-8 by the store; replacing is only a backstop that
    // keeps a save from throwing.
    return document.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

bool DecodePreferences(std::string_view text, PreferenceEntries& entries, std::string& problem) {
    // Clearing first means that each failure return below leaves the caller with an empty map.
    entries.clear();
    json document;
    try {
        document = json::parse(text);
    } catch (const json::exception& error) {
        problem = std::string("not valid JSON (") + error.what() + ")";
        return false;
    }
    if (!document.is_object()) {
        problem = "not a JSON object";
        return false;
    }
    // Version 2 would also be accepted and read by these same rules, while 0, 1.0 and "1" are
    // refused.
    const auto version = document.find("version");
    if (version == document.end() || !version->is_number_integer() ||
        version->get<std::int64_t>() < 1) {
        problem = "missing or invalid \"version\"";
        return false;
    }
    const auto stored = document.find("entries");
    if (stored == document.end() || !stored->is_object()) {
        problem = "missing or invalid \"entries\" object";
        return false;
    }
    // Entries collect in a local map, so a bad one halfway through does not leave the earlier ones
    // in `entries`.
    PreferenceEntries decoded;
    for (const auto& [key, entry] : stored->items()) {
        PreferenceValue value;
        const std::string entryProblem = DecodeEntry(entry, value);
        if (!entryProblem.empty()) {
            problem = "entry \"" + key + "\" " + entryProblem;
            return false;
        }
        // Keys of a parsed object are unique, so emplace does not meet a key that is already
        // there.
        decoded.emplace(key, std::move(value));
    }
    entries = std::move(decoded);
    return true;
}

// Walks the text one sequence at a time. For the bytes E2 82 AC the lead gives length 3, 82 lies
// in 80..BF, AC is a continuation byte, and `i` moves on by 3.
bool IsValidUtf8(std::string_view text) {
    const size_t size = text.size();
    size_t i = 0;
    while (i < size) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // The lead byte fixes the length and the range of the second byte (Unicode table 3-7).
        size_t length = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead == 0xE0) {
            length = 3;
            // A second byte below A0 would spell a code point under U+0800, which fits in two
            // bytes.
            low = 0xA0;
        } else if (lead == 0xED) {
            length = 3;
            high = 0x9F;  // no surrogates
        } else if (lead >= 0xE1 && lead <= 0xEF) {
            length = 3;
        } else if (lead == 0xF0) {
            length = 4;
            // A second byte below 90 would spell a code point under U+10000, which fits in three
            // bytes.
            low = 0x90;
        } else if (lead >= 0xF1 && lead <= 0xF3) {
            length = 4;
        } else if (lead == 0xF4) {
            length = 4;
            high = 0x8F;  // nothing past U+10FFFF
        } else {
            // Stray continuation bytes (80..BF), C0 and C1 (overlong forms only) and F5..FF end up
            // here.
            return false;
        }
        // Must come before the reads below, which would run past the end of a cut-off sequence: E2
        // 82 at the end leaves 2 bytes where 3 are needed.
        if (size - i < length) return false;
        const auto second = static_cast<unsigned char>(text[i + 1]);
        if (second < low || second > high) return false;
        // The second byte has been checked against its own range, so a two-byte sequence skips
        // this loop.
        for (size_t k = 2; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if (next < 0x80 || next > 0xBF) return false;
        }
        i += length;
    }
    return true;
}

std::string ToValidUtf8(std::string_view text) {
    if (IsValidUtf8(text)) return std::string(text);
    // The JSON library knows how to repair: quote with replacement, then unquote.
    const std::string quoted =
        json(std::string(text)).dump(-1, ' ', false, json::error_handler_t::replace);
    return json::parse(quoted).get<std::string>();
}

}  // namespace dinosim
