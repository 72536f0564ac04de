#pragma once
// The on-disk form of the stored preferences: a JSON object with a format version and one typed
// entry per key, so an int stays an int and a float reads back bit-identical:
//
//   { "version": 1,
//     "entries": { "volume": { "type": "float", "value": 0.800000011920929 },
//                  "coins":  { "type": "int",   "value": 120 },
//                  "name":   { "type": "string", "value": "Rex" } } }
//
// Floats are written as the exact double of the float; infinities and NaN, which JSON has no
// number for, as the strings "inf", "-inf" and "nan". Unknown extra fields are ignored.

#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace dinosim {

using PreferenceValue = std::variant<int, float, std::string>;
using PreferenceEntries = std::map<std::string, PreferenceValue, std::less<>>;

inline constexpr int kPreferenceFormatVersion = 1;

std::string EncodePreferences(const PreferenceEntries& entries);

// Fills `entries` from `text`, or returns false with `problem` saying what is wrong (bad JSON
// with its position, a missing field, an entry whose value does not match its type).
bool DecodePreferences(std::string_view text, PreferenceEntries& entries, std::string& problem);

// True when `text` is well-formed UTF-8 (no overlong forms, surrogates or code points past
// U+10FFFF), which is what JSON strings and keys must be.
bool IsValidUtf8(std::string_view text);

// `text` with every invalid UTF-8 sequence replaced by U+FFFD; valid text comes back unchanged.
std::string ToValidUtf8(std::string_view text);

}  // namespace dinosim
