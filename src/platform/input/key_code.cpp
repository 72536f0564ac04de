/*
 * Converts between key codes and the text used for them. Parsing tries the spellings in a fixed
 * order: decimal code, single letter, "alpha" plus a digit, then a search of one name table.
 * Naming goes the other way through the letter and digit ranges and the same table. No state is
 * kept between calls, and text that can't be read comes back as nullopt.
 */
#include "platform/input/key_code.h"

#include <array>
#include <charconv>
#include <cstddef>

namespace dinosim {

namespace {

struct NamedKey {
    std::string_view name;
    KeyCode code;
};

// Canonical names first: KeyCodeName returns the first name listed for a code.
constexpr std::array kNamedKeys{
    NamedKey{"tab", KeyCode::Tab},
    NamedKey{"return", KeyCode::Return},
    NamedKey{"escape", KeyCode::Escape},
    NamedKey{"space", KeyCode::Space},
    NamedKey{"uparrow", KeyCode::UpArrow},
    NamedKey{"downarrow", KeyCode::DownArrow},
    NamedKey{"rightarrow", KeyCode::RightArrow},
    NamedKey{"leftarrow", KeyCode::LeftArrow},
    NamedKey{"leftshift", KeyCode::LeftShift},
    NamedKey{"leftcontrol", KeyCode::LeftControl},
    NamedKey{"mouse0", KeyCode::Mouse0},
    NamedKey{"mouse1", KeyCode::Mouse1},
    NamedKey{"mouse2", KeyCode::Mouse2},
    // Short forms.
    NamedKey{"enter", KeyCode::Return},
    NamedKey{"esc", KeyCode::Escape},
    NamedKey{"up", KeyCode::UpArrow},
    NamedKey{"down", KeyCode::DownArrow},
    NamedKey{"right", KeyCode::RightArrow},
    NamedKey{"left", KeyCode::LeftArrow},
    NamedKey{"shift", KeyCode::LeftShift},
    NamedKey{"ctrl", KeyCode::LeftControl},
    NamedKey{"control", KeyCode::LeftControl},
};

char ToLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Only `a` is folded, so `lowerB` must already be lower case; an upper-case letter in a kNamedKeys
// entry could never match.
bool EqualsIgnoreCase(std::string_view a, std::string_view lowerB) {
    if (a.size() != lowerB.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (ToLower(a[i]) != lowerB[i]) return false;
    }
    return true;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

std::optional<KeyCode> MouseButtonKey(int button) {
    // The three mouse codes are consecutive, so button 2 gives 323 + 2 = 325, Mouse2.
    if (button < 0 || button > 2) return std::nullopt;
    return static_cast<KeyCode>(ToInt(KeyCode::Mouse0) + button);
}

std::optional<KeyCode> ParseKeyCode(std::string_view text) {
    if (text.empty()) return std::nullopt;
    // A leading digit commits the text to being a number; no table name starts with one.
    if (IsDigit(text.front())) {
        int code = 0;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), code);
        // The whole text must be consumed, so "32x" fails at the 'x'; a number too large for int
        // fails through `ec`.
        if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
        return static_cast<KeyCode>(code);
    }
    if (text.size() == 1) {
        const char c = ToLower(text.front());
        // Letter codes are their lower-case ASCII values, so the folded character is the code: "W"
        // becomes 'w', 119.
        if (c >= 'a' && c <= 'z') return static_cast<KeyCode>(c);
        return std::nullopt;
    }
    // The size test comes first so that text[5] exists. "Alpha7" gives 48 + 7 = 55.
    if (text.size() == 6 && EqualsIgnoreCase(text.substr(0, 5), "alpha") && IsDigit(text[5])) {
        return static_cast<KeyCode>(ToInt(KeyCode::Alpha0) + (text[5] - '0'));
    }
    for (const NamedKey& key : kNamedKeys) {
        if (EqualsIgnoreCase(text, key.name)) return key.code;
    }
    return std::nullopt;
}

std::string KeyCodeName(KeyCode code) {
    const int value = ToInt(code);
    if (value >= ToInt(KeyCode::A) && value <= ToInt(KeyCode::Z)) {
        return std::string(1, static_cast<char>(value));
    }
    if (value >= ToInt(KeyCode::Alpha0) && value <= ToInt(KeyCode::Alpha9)) {
        return "alpha" + std::string(1, static_cast<char>(value));
    }
    for (const NamedKey& key : kNamedKeys) {
        if (key.code == code) return std::string(key.name);
    }
    return std::to_string(value);
}

}  // namespace dinosim
