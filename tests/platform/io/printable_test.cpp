// Outside text in messages: printable text unchanged, anything a terminal would act on escaped.
#include <gtest/gtest.h>

#include "platform/io/printable.h"

namespace dinosim {
namespace {

TEST(Printable, EscapesWhatATerminalWouldActOnAndKeepsTheRest) {
    struct Case {
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"Parade", "Parade"},
        {"path/with spaces/r.json", "path/with spaces/r.json"},
        {"Ankylosaurus \xc3\xbc \xe6\x81\x90\xe7\xab\x9c",
         "Ankylosaurus \xc3\xbc \xe6\x81\x90\xe7\xab\x9c"},
        {"\x1b[31mred", "\\e[31mred"},
        {"a\tb\nc\rd", "a\\tb\\nc\\rd"},
        {std::string("nul\0x", 5), "nul\\x00x"},
        {"del\x7f", "del\\x7f"},
        {"csi\xc2\x9b"
         "2J",
         "csi\\xc2\\x9b2J"},                        // C1 control as UTF-8
        {"bad\xff\xfe", "bad\\xff\\xfe"},           // not UTF-8
        {"over\xc0\xaf", "over\\xc0\\xaf"},         // overlong '/'
        {"cut\xe6\x81", "cut\\xe6\\x81"},           // truncated sequence
        {"sur\xed\xa0\x80", "sur\\xed\\xa0\\x80"},  // UTF-16 surrogate
    };
    for (const Case& c : cases) EXPECT_EQ(Printable(c.in), c.out) << c.out;
    EXPECT_EQ(Quoted("a\nb"), "'a\\nb'");
}

}  // namespace
}  // namespace dinosim
