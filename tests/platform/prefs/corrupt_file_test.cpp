// A preferences file the game cannot use is moved aside (never deleted, never overwritten),
// named on the log with its problem, and the game starts from defaults.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>

#include "platform/core/log.h"
#include "platform/prefs/preference_store.h"
#include "prefs_test_files.h"

namespace dinosim {
namespace {

using test::ReadFile;
using test::ScratchDirectory;
using test::WriteFile;

// A valid file that serves as the base for two cases: cut in half it is the truncated one, and
// whole it is the unreadable one, where only the permissions can be at fault.
const std::string kGoodFile = R"({"version": 1, "entries": {
    "coins": {"type": "int", "value": 120},
    "name": {"type": "string", "value": "Rex"}}})";

// Wraps one entry as the value of "coins" in an otherwise valid file, so that a case can fail for
// that entry alone. WithEntry("120") gives {"version": 1, "entries": {"coins": 120}}.
std::string WithEntry(const std::string& entry) {
    return R"({"version": 1, "entries": {"coins": )" + entry + "}}";
}

struct CorruptCase {
    const char* name;
    // Also compared with the moved-aside copy afterwards, so a case whose `plant` makes a regular
    // file must put the same bytes here.
    std::string contents;  // written as the file, unless `plant` is set
    const char* problem;   // what the warning must say is wrong
    std::function<void(const std::filesystem::path&)> plant = nullptr;
};

std::vector<CorruptCase> CorruptCases() {
    // The binary case passes its length, 4 raw bytes plus the 7 of "garbage", because a plain
    // literal would end at the leading zero byte. 4294967296 is 2^32, too big for a 32-bit int,
    // and 1e300 is far above FLT_MAX, about 3.4e38.
    return {
        {"bad JSON", "{ coins = 120 }", "not valid JSON"},
        {"truncated", kGoodFile.substr(0, kGoodFile.size() / 2), "not valid JSON"},
        {"empty", "", "not valid JSON"},
        {"binary garbage", std::string("\x00\xFF\xFE\x01garbage", 11), "not valid JSON"},
        {"top level is a list", "[1, 2, 3]", "not a JSON object"},
        {"no version", R"({"entries": {}})", "version"},
        {"version is text", R"({"version": "1", "entries": {}})", "version"},
        {"no entries", R"({"version": 1})", "entries"},
        {"entries is a list", R"({"version": 1, "entries": []})", "entries"},
        {"entry is a bare number", WithEntry("120"), "\"coins\" is not an object"},
        {"entry without type", WithEntry(R"({"value": 120})"), "\"coins\" has no \"type\""},
        {"entry without value", WithEntry(R"({"type": "int"})"), "\"coins\" has no \"value\""},
        {"int is text", WithEntry(R"({"type": "int", "value": "120"})"), "not an int"},
        {"int is fractional", WithEntry(R"({"type": "int", "value": 1.5})"), "not an int"},
        {"int out of range", WithEntry(R"({"type": "int", "value": 4294967296})"), "not an int"},
        {"float is text", WithEntry(R"({"type": "float", "value": "fast"})"), "not a float"},
        {"float beyond float range", WithEntry(R"({"type": "float", "value": 1e300})"),
         "not a float"},
        {"string is a number", WithEntry(R"({"type": "string", "value": 5})"), "not a string"},
        {"unknown type", WithEntry(R"({"type": "bool", "value": true})"), "unknown type"},
        {"a directory where the file should be", "", "is a directory",
         [](const std::filesystem::path& file) {
             std::filesystem::create_directory(file);
             // The child file makes the directory non-empty, so the test can tell that the move
             // took the contents along.
             WriteFile(file / "inside.txt", "keep me");
         }},
        {"unreadable permissions", kGoodFile, "Permission denied",
         [](const std::filesystem::path& file) {
             // The write comes first, since mode 0 would block it. Renaming needs write permission
             // on the folder and not on the file, so this file can still be moved aside.
             WriteFile(file, kGoodFile);
             ::chmod(file.c_str(), 0);
         }},
    };
}

TEST(CorruptPreferencesFile, IsMovedAsideWithAWarningAndDefaultsAreServed) {
    for (const CorruptCase& c : CorruptCases()) {
        SCOPED_TRACE(c.name);
        // Each case needs its own directory, as the checks below expect exactly one moved-aside
        // copy.
        ScratchDirectory dir;
        const std::filesystem::path file = dir / "prefs.json";
        if (c.plant) {
            c.plant(file);
        } else {
            WriteFile(file, c.contents);
        }
        if (std::string(c.name) == "unreadable permissions" && ::access(file.c_str(), R_OK) == 0) {
            continue;  // running as root: nothing is unreadable
        }

        // Must exist before Open, which is the call that logs the warning.
        ScopedLogCapture log;
        PreferenceStore store;
        EXPECT_FALSE(store.Open(file));
        EXPECT_TRUE(log.Contains(LogLevel::Warning, file.string())) << "warning names the file";
        EXPECT_TRUE(log.Contains(LogLevel::Warning, c.problem)) << "warning says: " << c.problem;
        EXPECT_FALSE(store.HasKey("coins"));
        // No case stores -1, so getting it back shows that the default was served. Cutting
        // 4294967296 down to 32 bits would give 0, which a default of 0 could not tell apart.
        EXPECT_EQ(store.GetInt("coins", -1), -1);

        // The bad file is kept, byte for byte, under a new name the warning also gives.
        const std::vector<std::string> aside = dir.NamesStartingWith("prefs.json.corrupt-");
        // Fatal, because aside[0] is read right after.
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_TRUE(log.Contains(LogLevel::Warning, aside[0]));
        EXPECT_FALSE(std::filesystem::exists(file));
        const std::filesystem::path kept = dir / aside[0];
        if (std::filesystem::is_directory(kept)) {
            EXPECT_EQ(ReadFile(kept / "inside.txt"), "keep me");
        } else {
            ::chmod(kept.c_str(), 0600);
            // A rename keeps the mode, so the unreadable case still has mode 0 here and needs the
            // chmod before it can be read.
            EXPECT_EQ(ReadFile(kept), c.contents);
        }

        // The game carries on: new values save and load, the kept copy stays untouched.
        store.SetInt("coins", 5);
        ASSERT_TRUE(store.Save());
        PreferenceStore reopened;
        EXPECT_TRUE(reopened.Open(file));
        EXPECT_EQ(reopened.GetInt("coins", 0), 5);
        // Comparing the whole list catches a copy that vanished as well as a second one made by
        // the save or the reopen.
        EXPECT_EQ(dir.NamesStartingWith("prefs.json.corrupt-"), aside);
    }
}

// Three bad files in turn at one path must leave three copies. A name built from the time in whole
// seconds alone would clash here and lose the earlier ones.
TEST(CorruptPreferencesFile, AnEarlierMovedAsideCopyIsNeverOverwritten) {
    ScratchDirectory dir;
    const std::filesystem::path file = dir / "prefs.json";
    const std::vector<std::string> garbage = {"first {", "second {", "third {"};
    ScopedLogCapture log;
    for (const std::string& contents : garbage) {
        WriteFile(file, contents);
        PreferenceStore store;
        EXPECT_FALSE(store.Open(file));  // all three within the same second, most likely
    }
    std::vector<std::string> kept;
    for (const std::string& name : dir.NamesStartingWith("prefs.json.corrupt-")) {
        kept.push_back(ReadFile(dir / name));
    }
    // Names need not sort in the order the copies were made, so both sides are sorted and only the
    // contents are compared.
    std::sort(kept.begin(), kept.end());
    std::vector<std::string> expected = garbage;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(kept, expected);
}

// In a read-only folder the bad file can be read but not renamed. The store has to remember that
// after Open and refuse to save, or the new values would replace the only copy.
TEST(CorruptPreferencesFile, ThatCannotBeMovedAsideIsNeverSavedOver) {
    ScratchDirectory dir;
    const std::filesystem::path file = dir / "prefs.json";
    WriteFile(file, "precious but broken {");
    ::chmod(dir.Path().c_str(), 0555);
    if (::access(dir.Path().c_str(), W_OK) == 0) GTEST_SKIP() << "root writes anywhere";

    ScopedLogCapture log;
    PreferenceStore store;
    EXPECT_FALSE(store.Open(file));
    // An error here, where a successful move gives only a warning.
    EXPECT_TRUE(log.Contains(LogLevel::Error, file.string()));
    store.SetInt("coins", 5);
    EXPECT_FALSE(store.Save());
    // Mode 0555 still allows files in the folder to be opened for reading.
    EXPECT_EQ(ReadFile(file), "precious but broken {");

    // Once the folder is writable again the bad file is moved aside before anything is saved.
    ::chmod(dir.Path().c_str(), 0755);
    // The same store tries the move again within Save, without a second Open, and "coins" is still
    // waiting in memory.
    ASSERT_TRUE(store.Save());
    const std::vector<std::string> aside = dir.NamesStartingWith("prefs.json.corrupt-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadFile(dir / aside[0]), "precious but broken {");
}

}  // namespace
}  // namespace dinosim
