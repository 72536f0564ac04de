/*
 * Exercises the store through its whole cycle: open a file, set and read typed values in memory,
 * save, then open a second store on the same file to see what reached the disk. Most tests share a
 * fixture with a scratch directory and that second store. Others plant files by hand to check what
 * Open accepts, ignores or cleans up, and the last one runs a store that was never opened.
 */
#include "platform/prefs/preference_store.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "prefs_test_files.h"

namespace dinosim {
namespace {

using test::ReadFile;
using test::ScratchDirectory;
using test::WriteFile;

// Equality on floats treats -0.0f and 0.0f as the same, so exact round trips are compared by bit
// pattern.
std::uint32_t Bits(float value) {
    return std::bit_cast<std::uint32_t>(value);
}

class PreferenceStoreTest : public testing::Test {
  protected:
    // A second store reading what the first one saved, as the next run of the game would.
    PreferenceStore Reopened() {
        PreferenceStore store;
        EXPECT_TRUE(store.Open(file));
        return store;
    }

    ScratchDirectory dir;
    // Must stay below `dir`, because members are initialised in order of declaration and this one
    // uses it.
    std::filesystem::path file = dir / "prefs.json";
};

TEST_F(PreferenceStoreTest, AllThreeTypesRoundTripExactlyAcrossReopen) {
    const std::vector<int> ints = {0, -1, 120, std::numeric_limits<int>::min(),
                                   std::numeric_limits<int>::max()};
    // Values that a careless text form would damage: 0.1f and 1.0f / 3 need enough digits, -0.0f
    // needs its sign, denorm_min must not become zero, and JSON has no number for the infinities.
    const std::vector<float> floats = {0.1f,
                                       1e-30f,
                                       -1e-30f,
                                       -3.75f,
                                       0.8f,
                                       FLT_MIN,
                                       FLT_MAX,
                                       -FLT_MAX,
                                       -0.0f,
                                       123456.789f,
                                       1.0f / 3,
                                       std::numeric_limits<float>::denorm_min(),
                                       std::numeric_limits<float>::infinity(),
                                       -std::numeric_limits<float>::infinity()};
    // The explicit length of 10 keeps the zero byte and the text after it; a plain literal would
    // stop at "nul".
    const std::vector<std::string> strings = {"",
                                              "Rex",
                                              "T-Rex \xF0\x9F\xA6\x96 \xC3\xBC",
                                              "quote\" back\\ new\nline\ttab",
                                              std::string("nul\0inside", 10),
                                              std::string(100000, 'x')};

    PreferenceStore store;
    ASSERT_TRUE(store.Open(file));
    for (size_t i = 0; i < ints.size(); ++i) store.SetInt("int" + std::to_string(i), ints[i]);
    for (size_t i = 0; i < floats.size(); ++i) {
        store.SetFloat("float" + std::to_string(i), floats[i]);
    }
    for (size_t i = 0; i < strings.size(); ++i) {
        store.SetString("string" + std::to_string(i), strings[i]);
    }
    // Kept out of the table because NaN is checked with isnan, not bit for bit.
    store.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    store.SetInt("", 7);  // odd keys are keys too
    store.SetInt("key with spaces and \xC3\xA9", 8);
    ASSERT_TRUE(store.Save());

    PreferenceStore reopened = Reopened();
    for (size_t i = 0; i < ints.size(); ++i) {
        // The default 99 is not in the table, so a missing entry cannot pass as a good read.
        EXPECT_EQ(reopened.GetInt("int" + std::to_string(i), 99), ints[i]);
    }
    for (size_t i = 0; i < floats.size(); ++i) {
        const float read = reopened.GetFloat("float" + std::to_string(i), 99.0f);
        EXPECT_EQ(Bits(read), Bits(floats[i])) << "wrote " << floats[i] << ", read " << read;
    }
    for (size_t i = 0; i < strings.size(); ++i) {
        EXPECT_EQ(reopened.GetString("string" + std::to_string(i), "default"), strings[i]);
    }
    EXPECT_TRUE(std::isnan(reopened.GetFloat("nan", 1.0f)));
    EXPECT_EQ(reopened.GetInt("", 0), 7);
    EXPECT_EQ(reopened.GetInt("key with spaces and \xC3\xA9", 0), 8);

    // The file says what each value is: a hand-editor sees an int as an int.
    const nlohmann::json onDisk = nlohmann::json::parse(ReadFile(file));
    // Parsed without the store, so this pins the file layout itself. By index, "int2" is 120,
    // "float0" is 0.1f and "string1" is "Rex".
    EXPECT_EQ(onDisk["version"], 1);
    EXPECT_EQ(onDisk["entries"]["int2"]["type"], "int");
    EXPECT_TRUE(onDisk["entries"]["int2"]["value"].is_number_integer());
    EXPECT_EQ(onDisk["entries"]["float0"]["type"], "float");
    EXPECT_EQ(onDisk["entries"]["string1"]["type"], "string");
}

TEST_F(PreferenceStoreTest, AKeyHoldsOneTypeAndWrongTypeReadsGiveTheDefault) {
    PreferenceStore store;
    ASSERT_TRUE(store.Open(file));

    store.SetInt("k", 5);
    EXPECT_EQ(store.GetInt("k", 0), 5);
    EXPECT_EQ(store.GetFloat("k", 1.5f), 1.5f);  // no silent int-to-float conversion
    EXPECT_EQ(store.GetString("k", "d"), "d");

    store.SetFloat("k", 2.5f);
    // The default 7 differs from the earlier 5, so an int left behind by the change of type would
    // show.
    EXPECT_EQ(store.GetInt("k", 7), 7);
    EXPECT_EQ(store.GetFloat("k", 0.0f), 2.5f);

    store.SetString("k", "text");
    EXPECT_EQ(store.GetFloat("k", -1.0f), -1.0f);
    EXPECT_EQ(store.GetString("k", ""), "text");

    store.SetInt("k", 9);
    ASSERT_TRUE(store.Save());
    PreferenceStore reopened = Reopened();
    EXPECT_EQ(reopened.GetInt("k", 0), 9);
    EXPECT_EQ(reopened.GetString("k", "d"), "d");
    // Four writes of three types to "k" leave one entry, not one for each type.
    EXPECT_EQ(nlohmann::json::parse(ReadFile(file))["entries"].size(), 1u);
}

TEST_F(PreferenceStoreTest, HasDeleteAndDeleteAllPersistThroughSave) {
    PreferenceStore store;
    ASSERT_TRUE(store.Open(file));
    EXPECT_FALSE(store.HasKey("coins"));
    store.SetInt("coins", 10);
    store.SetFloat("volume", 0.5f);
    store.SetString("name", "Rex");
    EXPECT_TRUE(store.HasKey("coins"));

    store.DeleteKey("coins");
    store.DeleteKey("never-set");  // harmless
    EXPECT_FALSE(store.HasKey("coins"));
    // A deleted key reads like one that was never set.
    EXPECT_EQ(store.GetInt("coins", -1), -1);
    ASSERT_TRUE(store.Save());
    {
        PreferenceStore reopened = Reopened();
        EXPECT_FALSE(reopened.HasKey("coins"));
        EXPECT_TRUE(reopened.HasKey("volume"));
        EXPECT_TRUE(reopened.HasKey("name"));
    }

    store.DeleteAll();
    EXPECT_FALSE(store.HasKey("volume"));
    EXPECT_FALSE(store.HasKey("name"));
    // Saving an empty store must still replace the file, or the old entries would return on the
    // next open.
    ASSERT_TRUE(store.Save());
    PreferenceStore reopened = Reopened();
    EXPECT_FALSE(reopened.HasKey("volume"));
    EXPECT_FALSE(reopened.HasKey("name"));
}

TEST_F(PreferenceStoreTest, WritesStayInMemoryUntilSave) {
    PreferenceStore store;
    ASSERT_TRUE(store.Open(file));
    store.SetInt("coins", 1);
    ASSERT_TRUE(store.Save());
    store.SetInt("coins", 2);
    // Reads the disk and not `store`, so it sees the saved 1 while memory already holds 2.
    EXPECT_EQ(Reopened().GetInt("coins", 0), 1);
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(Reopened().GetInt("coins", 0), 2);
}

TEST_F(PreferenceStoreTest, UnknownExtraFieldsInAGoodFileAreIgnored) {
    WriteFile(file, R"({"version": 1, "writtenBy": "a later build", "entries": {
        "coins": {"type": "int", "value": 3, "note": "extra"},
        "volume": {"type": "float", "value": 1}}})");
    ScopedLogCapture log;
    PreferenceStore store;
    EXPECT_TRUE(store.Open(file));
    EXPECT_EQ(store.GetInt("coins", 0), 3);
    EXPECT_EQ(store.GetFloat("volume", 0.0f), 1.0f);  // an integral number is a fine float
    EXPECT_FALSE(log.Contains(LogLevel::Warning, "prefs.json"));
    EXPECT_TRUE(dir.NamesStartingWith("prefs.json.corrupt").empty());
}

TEST_F(PreferenceStoreTest, TempFileOfAKilledWriterIsNeverLoadedAndIsCleanedUp) {
    // A complete, valid file, so a store that picked up the temp file would load it and show 666.
    const std::string leftover =
        R"({"version": 1, "entries": {"coins": {"type": "int", "value": 666}}})";
    for (const bool goodFileExists : {true, false}) {
        SCOPED_TRACE(goodFileExists ? "next to a good file" : "with no file yet");
        // On the first pass there is nothing to remove, which this call reports by returning false
        // and not by throwing.
        std::filesystem::remove(file);
        if (goodFileExists) {
            WriteFile(file, R"({"version": 1, "entries": {"coins": {"type": "int", "value": 1}}})");
        }
        WriteFile(dir / "prefs.json.tmp-Ab12Cd", leftover);
        // Only the first 20 bytes, as from a write that was cut off.
        WriteFile(dir / "prefs.json.tmp-half", leftover.substr(0, 20));

        PreferenceStore store;
        // A missing file counts as success: the second pass starts empty, and "coins" reads as the
        // default 0.
        EXPECT_TRUE(store.Open(file));
        EXPECT_EQ(store.GetInt("coins", 0), goodFileExists ? 1 : 0);
        EXPECT_TRUE(dir.NamesStartingWith("prefs.json.tmp").empty());
        EXPECT_TRUE(dir.NamesStartingWith("prefs.json.corrupt").empty());
    }
}

TEST_F(PreferenceStoreTest, InvalidUtf8IsRepairedOrRefusedAndNeverBreaksSaving) {
    ScopedLogCapture log;
    PreferenceStore store;
    ASSERT_TRUE(store.Open(file));
    // FF and FE never occur in UTF-8. A bad value is repaired with a warning and kept, but a bad
    // key is refused: C3 opens a two-byte sequence that the key never finishes.
    store.SetString("name", "Rex\xFF\xFE");
    store.SetInt("bad\xC3", 1);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "name"));
    EXPECT_FALSE(store.HasKey("bad\xC3"));
    ASSERT_TRUE(store.Save());
    // What was saved matches what the store serves, so the repaired text does not change again on
    // its way through the file.
    EXPECT_EQ(Reopened().GetString("name"), store.GetString("name"));
    EXPECT_EQ(store.GetString("name").substr(0, 3), "Rex");
}

// Without Open the store still works in memory; only Save needs a path, and it reports the lack of
// one.
TEST(PreferenceStoreWithoutFile, SaveFailsWithAnError) {
    ScopedLogCapture log;
    PreferenceStore store;
    store.SetInt("coins", 1);
    EXPECT_EQ(store.GetInt("coins", 0), 1);
    EXPECT_FALSE(store.Save());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no preferences file"));
}

}  // namespace
}  // namespace dinosim
