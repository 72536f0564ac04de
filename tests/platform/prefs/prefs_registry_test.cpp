/*
 * Takes the process-wide preferences through two starts: initialise, set, save, then initialise
 * again and read the values back. The static calls and Instance() must reach the same store.
 */
#include "platform/prefs/prefs.h"

#include <gtest/gtest.h>

#include "prefs_test_files.h"

namespace dinosim {
namespace {

TEST(PrefsRegistry, InitialiseCreatesTheDataDirectoryAndServesOneStore) {
    test::ScratchDirectory dir;
    // Neither level exists yet, so Initialise has to create the parent as well.
    const std::filesystem::path dataDir = dir / "nested" / "dinosim";
    ASSERT_TRUE(Prefs::Initialise(dataDir));
    EXPECT_TRUE(std::filesystem::is_directory(dataDir));
    EXPECT_EQ(Prefs::Instance().File(), dataDir / "prefs.json");

    Prefs::SetInt("coins", 42);
    Prefs::SetString("name", "Rex");
    EXPECT_EQ(Prefs::Instance().GetInt("coins"), 42);
    ASSERT_TRUE(Prefs::Save());

    // The next start of the game reads what this one saved.
    ASSERT_TRUE(Prefs::Initialise(dataDir));
    EXPECT_EQ(Prefs::GetInt("coins"), 42);
    EXPECT_EQ(Prefs::GetString("name"), "Rex");
    Prefs::DeleteAll();
    ASSERT_TRUE(Prefs::Save());
}

}  // namespace
}  // namespace dinosim
