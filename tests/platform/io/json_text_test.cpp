// Data-file JSON: the place and the field of every problem, and what plain parsing lets by.
#include <gtest/gtest.h>

#include "platform/io/json_text.h"

namespace dinosim {
namespace {

// Checks ParseJsonText from both sides: good text must give the same value as
// nlohmann::json::parse, and bad text must return false with a message that says where or in which
// field the problem lies. The bad texts sit in a table beside the fragment of the message each
// must produce.
TEST(JsonText, ParsesGoodTextAsTheLibraryDoes) {
    const std::string text = R"({"name": "Rex", "head": {"size": [1, 2.5, -3]}, "ok": true})";
    nlohmann::json parsed;
    std::string error;
    ASSERT_TRUE(ParseJsonText(text, "Rex.json", parsed, error)) << error;
    EXPECT_EQ(parsed, nlohmann::json::parse(text));
}

TEST(JsonText, NamesThePlaceAndTheFieldOfEveryProblem) {
    struct Case {
        std::string text;
        std::string error;
    };
    // Columns count from 1: in the "head.size" row the number's first digit is the 19th character.
    const Case cases[] = {
        {"", "f.json: not valid JSON at line 1, column 1: "},
        {"{\n  \"a\": 1,\n  \"b\": tru\n}",
         "f.json: not valid JSON at line 3, column 10: field \"b\": syntax error"},
        {R"({"head": {"size": 1e400}})",
         "f.json: at line 1, column 19: field \"head.size\": the number 1e400 is out of range"},
        {R"({"states": [{"blend": 0.1}, {"blend": -1e999}]})",
         "field \"states[1].blend\": the number -1e999 is out of range"},
        {R"({"a": 1, "b": {"c": 2, "c": 3}})",
         "f.json: field \"b.c\": is given twice in the same object"},
        {"{\"a\": 1} trailing", "f.json: not valid JSON at line 1, column "},
        {"{\"bad\\u001b[2J\": 1e400}", "field \"bad\\e[2J\""},
    };
    for (const Case& c : cases) {
        // A sentinel: a failed parse must leave the caller's value alone.
        nlohmann::json parsed = "untouched";
        std::string error;
        EXPECT_FALSE(ParseJsonText(c.text, "f.json", parsed, error)) << c.text;
        // Searched as a substring, so a row can leave out the file name or the library's own
        // wording.
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " -> " << error;
        EXPECT_EQ(parsed, "untouched");
    }
}

}  // namespace
}  // namespace dinosim
