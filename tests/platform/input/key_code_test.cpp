/*
 * Checks the conversion between key codes and their text, and from mouse button numbers to codes.
 * Parsing accepts a decimal code, a single letter or a name and ignores case; anything else gives
 * an empty optional. Names are also parsed back, so the two directions have to agree.
 */
#include "platform/input/key_code.h"

#include <gtest/gtest.h>

namespace dinosim {
namespace {

TEST(KeyCode, ParsesCodesLettersAndNames) {
    // A bare number is the code itself, not the digit key: "7" is code 7, while "alpha9" is the
    // character code of '9', 57.
    const struct {
        const char* text;
        int code;
    } cases[] = {
        {"32", 32},       {"7", 7},        {"500", 500},       {"w", 'w'},         {"W", 'w'},
        {"space", 32},    {"SPACE", 32},   {"escape", 27},     {"esc", 27},        {"return", 13},
        {"enter", 13},    {"tab", 9},      {"shift", 304},     {"leftshift", 304}, {"ctrl", 306},
        {"control", 306}, {"up", 273},     {"downarrow", 274}, {"right", 275},     {"left", 276},
        {"mouse0", 323},  {"Mouse2", 325}, {"alpha0", '0'},    {"alpha9", '9'},
    };
    for (const auto& c : cases) {
        const auto key = ParseKeyCode(c.text);
        ASSERT_TRUE(key.has_value()) << c.text;
        EXPECT_EQ(ToInt(*key), c.code) << c.text;
    }
}

TEST(KeyCode, RejectsWhatIsNoKey) {
    // "alpha" takes exactly one digit, trailing characters spoil a number, and the long number
    // does not fit an int and has to be refused instead of wrapping round.
    for (const char* text : {"", "-1", "foo", "ab", "alpha", "alpha10", "1x", "99999999999", "é"}) {
        EXPECT_FALSE(ParseKeyCode(text).has_value()) << text;
    }
}

TEST(KeyCode, NamesReadBack) {
    // KeyCode{500} shows that a plain code outside the named ones must also survive the round
    // trip.
    for (KeyCode key : {KeyCode::Space, KeyCode::Escape, KeyCode::Return, KeyCode::Tab,
                        KeyCode::LeftShift, KeyCode::LeftControl, KeyCode::Mouse0, KeyCode::Mouse2,
                        KeyCode::UpArrow, KeyCode::LeftArrow, KeyCode::A, KeyCode::Z,
                        KeyCode::Alpha0, KeyCode::Alpha9, KeyCode{500}}) {
        EXPECT_EQ(ParseKeyCode(KeyCodeName(key)), key) << KeyCodeName(key);
    }
    EXPECT_EQ(KeyCodeName(KeyCode::Space), "space");
    EXPECT_EQ(KeyCodeName(KeyCode::W), "w");
}

TEST(KeyCode, MouseButtonsMapToTheirCodes) {
    // The code is 323 plus the button, for buttons 0 to 2 only.
    EXPECT_EQ(MouseButtonKey(0), KeyCode{323});
    EXPECT_EQ(MouseButtonKey(1), KeyCode{324});
    EXPECT_EQ(MouseButtonKey(2), KeyCode{325});
    EXPECT_FALSE(MouseButtonKey(3).has_value());
    EXPECT_FALSE(MouseButtonKey(-1).has_value());
}

}  // namespace
}  // namespace dinosim
