// A writer process killed with SIGKILL at random moments, again and again, never leaves a
// half-written preferences file: every time, the file parses and holds one whole generation of
// values (the old one or a newer one, never a mix).

#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <random>
#include <thread>

#include "platform/core/log.h"
#include "platform/prefs/preference_store.h"
#include "prefs_test_files.h"

namespace dinosim {
namespace {

constexpr int kKills = 40;
constexpr int kMaxDelayMs = 20;

// Big enough that a save takes several writes, so a kill can land in the middle of one.
std::string Payload(int generation) {
    const std::string unit = "generation " + std::to_string(generation) + ";";
    std::string payload;
    while (payload.size() < 16 * 1024) payload += unit;
    return payload;
}

void WriteGeneration(PreferenceStore& store, int generation) {
    store.SetInt("counter", generation);
    store.SetFloat("half", static_cast<float>(generation) * 0.5f);
    store.SetString("payload", Payload(generation));
}

// The child: saves generation after generation until it is killed. It never returns into the
// test framework; any exit of its own is a failure code the parent reports.
[[noreturn]] void WriteUntilKilled(const std::filesystem::path& file) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlive a test that died
    PreferenceStore store;
    if (!store.Open(file)) _exit(2);
    int generation = store.GetInt("counter", -1);
    if (generation < 0) _exit(3);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        WriteGeneration(store, ++generation);
        if (!store.Save()) _exit(4);
        if (std::chrono::steady_clock::now() > giveUp) _exit(5);
    }
}

TEST(PreferencesKilledWriter, NeverLeavesAHalfWrittenFile) {
    test::ScratchDirectory dir;
    const std::filesystem::path file = dir / "prefs.json";
    {
        PreferenceStore store;
        ASSERT_TRUE(store.Open(file));
        WriteGeneration(store, 0);
        ASSERT_TRUE(store.Save());
    }

    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayUs(0, kMaxDelayMs * 1000);

    int lastGeneration = 0;
    int killsMidSave = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        const pid_t child = fork();
        ASSERT_NE(child, -1) << "fork failed";
        if (child == 0) WriteUntilKilled(file);

        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the writer stopped by itself with exit code " << WEXITSTATUS(status);
        if (!dir.NamesStartingWith("prefs.json.tmp").empty()) ++killsMidSave;

        ScopedLogCapture log;
        PreferenceStore store;
        ASSERT_TRUE(store.Open(file)) << "the file did not load after a kill";
        const int generation = store.GetInt("counter", -1);
        ASSERT_GE(generation, lastGeneration) << "an older generation came back";
        ASSERT_EQ(store.GetString("payload"), Payload(generation)) << "mixed generations";
        ASSERT_EQ(std::bit_cast<std::uint32_t>(store.GetFloat("half", -1.0f)),
                  std::bit_cast<std::uint32_t>(static_cast<float>(generation) * 0.5f));
        ASSERT_FALSE(log.Contains(LogLevel::Warning, "prefs.json"));
        ASSERT_TRUE(dir.NamesStartingWith("prefs.json.corrupt").empty());
        ASSERT_TRUE(dir.NamesStartingWith("prefs.json.tmp").empty()) << "leftover not cleaned";
        lastGeneration = generation;
    }
    EXPECT_GT(lastGeneration, 0) << "the writer never got a save done";
    RecordProperty("generations_written", lastGeneration);
    RecordProperty("kills_mid_save", killsMidSave);
}

}  // namespace
}  // namespace dinosim
