#pragma once
// A fresh engine and an empty preferences directory per test; Restart() ends the run and
// starts another on the same directory, as a relaunch of the game would.

#include <gtest/gtest.h>

#include <memory>

#include "events/event_manager.h"
#include "platform/core/engine.h"
#include "platform/prefs/prefs.h"
#include "platform/prefs/prefs_test_files.h"

namespace dinosim::test {

class FrontendTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(Prefs::Initialise(dir_.Path()));
        engine_ = std::make_unique<Engine>();
    }
    void TearDown() override {
        engine_.reset();
        EventManager::Clear();
        Prefs::Instance() = PreferenceStore();  // later tests never touch this directory
    }

    // A new process on the same data: what was not saved is gone.
    void Restart() {
        engine_.reset();
        ASSERT_TRUE(Prefs::Initialise(dir_.Path()));
        engine_ = std::make_unique<Engine>();
    }

    void Frames(int n, double seconds = 1.0 / 60.0) {
        for (int i = 0; i < n; ++i) engine_->RunFrame(seconds);
    }

    ScratchDirectory dir_;
    std::unique_ptr<Engine> engine_;
};

}  // namespace dinosim::test
