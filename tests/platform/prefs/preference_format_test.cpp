/*
 * Feeds good and broken byte strings to the UTF-8 check and then to the repair. Repaired text must
 * pass the check, good text must come back unchanged, and broken text must gain a replacement
 * character.
 */
#include "platform/prefs/preference_format.h"

#include <gtest/gtest.h>

namespace dinosim {
namespace {

TEST(PreferenceUtf8, WellFormedTextIsAcceptedAndEverythingElseRepaired) {
    struct Case {
        const char* name;
        std::string text;
        bool valid;
    };
    // F4 8F BF BF is U+10FFFF, while F4 90 80 80 would be U+110000, one past the end. C0 AF spells
    // "/" in two bytes where one is enough.
    const Case cases[] = {
        {"ascii", "Rex", true},
        {"two, three and four bytes", "\xC3\xBC \xE2\x82\xAC \xF0\x9F\xA6\x96", true},
        {"highest code point", "\xF4\x8F\xBF\xBF", true},
        {"lone continuation byte", "\x80", false},
        {"overlong slash", "\xC0\xAF", false},
        {"overlong three bytes", "\xE0\x80\xAF", false},
        {"surrogate", "\xED\xA0\x80", false},
        {"past U+10FFFF", "\xF4\x90\x80\x80", false},
        {"cut short", "ab\xE2\x82", false},
        {"bad continuation", "\xE2\x28\xA1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsValidUtf8(c.text), c.valid);
        const std::string repaired = ToValidUtf8(c.text);
        EXPECT_TRUE(IsValidUtf8(repaired));
        if (c.valid) {
            EXPECT_EQ(repaired, c.text);
        } else {
            EXPECT_NE(repaired.find("\xEF\xBF\xBD"), std::string::npos);  // U+FFFD
        }
    }
}

}  // namespace
}  // namespace dinosim
