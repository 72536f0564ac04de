// A game process killed with SIGKILL while it buys and earns, again and again, never loses a
// committed balance change and never leaves a mix: after every kill the stored balances are
// those after the last change the process reported done, or after the one it was making.
//
// The writer alternates earning 1 silver and spending 1 gold, so after n changes silver is
// ceil(n / 2) and gold is kGold - floor(n / 2): a state is consistent exactly when silver
// minus the gold spent is 0 or 1.

#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <random>
#include <thread>

#include "frontend/currency_manager.h"
#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/prefs/prefs.h"
#include "platform/prefs/prefs_test_files.h"

namespace dinosim {
namespace {

constexpr int kKills = 30;
constexpr int kMaxDelayMs = 25;
constexpr int kGold = 1'000'000;

struct Balances {
    int silver = 0, gold = 0;
    int Changes() const { return silver + (kGold - gold); }
    bool Consistent() const {
        const int spent = kGold - gold;
        return silver - spent == 0 || silver - spent == 1;
    }
};

[[noreturn]] void TradeUntilKilled(const std::filesystem::path& dir, int reportFd) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (!Prefs::Initialise(dir)) _exit(2);
    Engine engine;
    Node& node = engine.activeScene().CreateNode("Currency");
    CurrencyManager& currency = node.AddComponent<CurrencyManager>();
    Balances now{currency.silver, currency.gold};
    if (!now.Consistent()) _exit(3);
    int changes = now.Changes();
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        const bool done = changes % 2 == 0 ? currency.Add(CurrencyType::Silver, 1)
                                           : currency.Spend(CurrencyType::Gold, 1);
        if (!done) _exit(4);
        ++changes;
        if (write(reportFd, &changes, sizeof changes) != sizeof changes) _exit(5);
        if (std::chrono::steady_clock::now() > giveUp) _exit(6);
    }
}

Balances Stored(const std::filesystem::path& dir) {
    PreferenceStore store;
    EXPECT_TRUE(store.Open(dir / Prefs::kFileName)) << "the file did not load after a kill";
    return {store.GetInt(CurrencyManager::SILVER_KEY, -1),
            store.GetInt(CurrencyManager::GOLD_KEY, -1)};
}

TEST(CurrencyKilledWriter, KeepsEveryCommittedChangeAndNeverAMix) {
    test::ScratchDirectory dir;
    {
        PreferenceStore store;
        ASSERT_TRUE(store.Open(dir / Prefs::kFileName));
        store.SetInt(CurrencyManager::SILVER_KEY, 0);
        store.SetInt(CurrencyManager::GOLD_KEY, kGold);
        store.SetInt(CurrencyManager::GEMS_KEY, 0);
        ASSERT_TRUE(store.Save());
    }
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayUs(0, kMaxDelayMs * 1000);

    int committed = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_NE(child, -1) << "fork failed";
        if (child == 0) {
            close(fds[0]);
            TradeUntilKilled(dir.Path(), fds[1]);
        }
        close(fds[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        int reported = 0;
        while (read(fds[0], &reported, sizeof reported) == sizeof reported) committed = reported;
        close(fds[0]);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the writer stopped by itself with exit code " << WEXITSTATUS(status);

        const Balances stored = Stored(dir.Path());
        ASSERT_TRUE(stored.Consistent())
            << "silver " << stored.silver << " and gold " << stored.gold << " do not match";
        ASSERT_GE(stored.Changes(), committed) << "a committed change was lost";
        ASSERT_LE(stored.Changes(), committed + 1) << "a change nobody made";
        committed = stored.Changes();
    }
    EXPECT_GT(committed, 0) << "the writer never got a change done";
    RecordProperty("changes_committed", committed);
}

}  // namespace
}  // namespace dinosim
