#pragma once
// The game's key codes: one integer per key or mouse button, the numbers the game's data and input
// scripts use. The named values are the keys the game binds; any other int is a valid code too
// (`KeyCode{500}`), so a backend can report keys the game has no name for.

#include <optional>
#include <string>
#include <string_view>

namespace dinosim {

enum class KeyCode : int {
    None = 0,
    Tab = 9,
    Return = 13,
    Escape = 27,
    Space = 32,
    // clang-format off
    // Digits by their ASCII code.
    Alpha0 = 48, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    // Letters by their lower-case ASCII code.
    A = 97, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    // clang-format on
    UpArrow = 273,
    DownArrow = 274,
    RightArrow = 275,
    LeftArrow = 276,
    LeftShift = 304,
    LeftControl = 306,
    // Mouse buttons 0 (left), 1 (right), 2 (middle).
    Mouse0 = 323,
    Mouse1 = 324,
    Mouse2 = 325,
};

constexpr int ToInt(KeyCode code) {
    return static_cast<int>(code);
}

// The key code of mouse button 0..2; nullopt for any other button number.
std::optional<KeyCode> MouseButtonKey(int button);

// Reads a key as written in input scripts, case-insensitively:
//  - a decimal code, always taken as a code ("32" is Space, "7" is code 7, not the digit key);
//  - a letter ("w");
//  - a name: the enum's names ("space", "leftshift", "uparrow", "alpha7", "mouse0", ...) and the
//    short forms esc, enter, shift, ctrl, control, up, down, left, right.
// Returns nullopt for anything else (including negative codes).
std::optional<KeyCode> ParseKeyCode(std::string_view text);

// A readable name that ParseKeyCode reads back: "space", "w", "alpha7", or the number for codes
// without a name ("500").
std::string KeyCodeName(KeyCode code);

}  // namespace dinosim
