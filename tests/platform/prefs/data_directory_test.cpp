/*
 * Checks how the default data directory follows from the environment: an absolute XDG_DATA_HOME
 * wins, while an unset, empty or relative one falls back to .local/share under HOME. A table
 * supplies the values, and a scoped guard sets each one and restores the old state before the
 * next.
 */
#include "platform/prefs/data_directory.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

namespace dinosim {
namespace {

// Sets or clears an environment variable for one test and puts the old value back.
class ScopedEnvironment {
  public:
    ScopedEnvironment(const char* name, std::optional<std::string> value) : name_(name) {
        // Copied before the change below, since setenv or unsetenv can invalidate the pointer from
        // getenv.
        if (const char* old = std::getenv(name)) previous_ = old;
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnvironment() {
        if (previous_) {
            setenv(name_, previous_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

  private:
    // Not a copy, so the name must outlive the guard, as a string literal does.
    const char* name_;
    std::optional<std::string> previous_;
};

TEST(DefaultDataDirectory, FollowsXdgDataHomeOrFallsBackToHome) {
    struct Case {
        std::optional<std::string> xdgDataHome;
        std::string expected;
    };
    const Case cases[] = {
        {"/srv/xdg", "/srv/xdg/dinosim"},
        {std::nullopt, "/home/rex/.local/share/dinosim"},
        {"", "/home/rex/.local/share/dinosim"},
        {"relative/data", "/home/rex/.local/share/dinosim"},  // invalid by the XDG rules
    };
    ScopedEnvironment home("HOME", "/home/rex");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xdgDataHome.value_or("<unset>"));
        ScopedEnvironment xdg("XDG_DATA_HOME", c.xdgDataHome);
        EXPECT_EQ(DefaultDataDirectory(), std::filesystem::path(c.expected));
    }
}

}  // namespace
}  // namespace dinosim
