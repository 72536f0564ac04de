// The currency manager: first-run starting balances, add, spend, refusals, announcements, and
// balances read back after a restart.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "frontend/currency_manager.h"
#include "frontend/frontend_events.h"
#include "frontend_fixture.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"

namespace dinosim {
namespace {

// Checks currency balances in the manager's fields, in the announcements listeners hear and in the
// preferences they are stored in. Create adds the manager to an inactive node, since the starting
// balances must be set before it goes live and decides whether this is a first run. Tests that
// need existing balances therefore write them to Prefs before calling Create. Heard collects
// announcements while it is in scope and is made after Create, so its list covers only the changes
// the test makes itself.
class Currency : public test::FrontendTest {
  protected:
    // A manager set up as a scene would: fields first, then the node goes live.
    CurrencyManager& Create(StartingBalances start = {1000, 50, 3}) {
        Node& node = engine_->activeScene().CreateNode("Currency");
        node.SetActive(false);
        auto& manager = node.AddComponent<CurrencyManager>();
        manager.startingBalances = start;
        node.SetActive(true);
        return manager;
    }

    // The subscription captures this object's address, so a Heard must stay where it was built.
    // The event is static and outlives it, which is why the destructor has to unsubscribe.
    struct Heard {
        std::vector<std::pair<CurrencyType, int>> calls;
        StaticEvent<CurrencyType, int>::Id id = CurrencyManager::OnBalanceUpdated.Subscribe(
            [this](CurrencyType t, int v) { calls.emplace_back(t, v); });
        ~Heard() { CurrencyManager::OnBalanceUpdated.Unsubscribe(id); }
    };
};

TEST_F(Currency, FirstRunStoresTheStartingBalancesAndASecondLaunchIgnoresThem) {
    CurrencyManager& first = Create({1000, 50, 3});
    EXPECT_EQ(first.GetBalance(CurrencyType::Silver), 1000);
    EXPECT_EQ(first.GetBalance(CurrencyType::Gold), 50);
    EXPECT_EQ(first.GetBalance(CurrencyType::Gems), 3);
    EXPECT_EQ(first.GetBalance(static_cast<CurrencyType>(7)), 0);
    first.Add(CurrencyType::Gold, 5);
    Restart();
    // These values differ from everything stored, so 1000, 55 and 3 can only have come from
    // storage; gold is the starting 50 plus the 5 added before the restart.
    CurrencyManager& second = Create({99999, 99999, 99999});
    EXPECT_EQ(second.silver, 1000);
    EXPECT_EQ(second.gold, 55);
    EXPECT_EQ(second.gems, 3);
}

TEST_F(Currency, TheSilverEntryAloneDecidesFirstRunAndMissingOnesReadAsZero) {
    // With silver present this is not a first run, so the 50 gold and 3 gems passed to Create are
    // not applied.
    Prefs::SetInt(CurrencyManager::SILVER_KEY, 12);
    CurrencyManager& manager = Create({1000, 50, 3});
    EXPECT_EQ(manager.silver, 12);
    EXPECT_EQ(manager.gold, 0);
    EXPECT_EQ(manager.gems, 0);
}

TEST_F(Currency, TheShippedStartingBalancesAreUsedWhenNoneAreGiven) {
    CurrencyManager* manager = CurrencyManager::Instance();
    ASSERT_NE(manager, nullptr);
    EXPECT_GT(manager->silver, 0);
    // The key is spelled out here, so renaming the constant's value would fail the test; existing
    // balances are found only under the old name.
    EXPECT_EQ(Prefs::GetInt("CURRENCY_SILVER"), manager->silver);
    EXPECT_EQ(CurrencyManager::Instance(), manager) << "one manager";
}

TEST_F(Currency, AddAndSpendAreStoredFlushedAndAnnouncedOnce) {
    CurrencyManager& manager = Create({100, 10, 0});
    Heard heard;
    std::vector<int> onBus;
    struct BusListener {
        std::vector<int>* out;
        void On(const BalanceUpdatedEvent& e) { out->push_back(e.newBalance); }
    } bus{&onBus};
    EventManager::AddListener(&bus, &BusListener::On);

    EXPECT_TRUE(manager.Add(CurrencyType::Silver, 250));
    EXPECT_TRUE(manager.Spend(CurrencyType::Gold, 10));  // the whole balance
    EXPECT_TRUE(manager.Add(CurrencyType::Gems, 2));     // heard, shown nowhere
    EXPECT_EQ(manager.silver, 350);
    EXPECT_EQ(manager.gold, 0);
    // Announcements carry the new balance, not the amount changed: 100 + 250 = 350, 10 - 10 = 0
    // and 0 + 2 = 2.
    const std::vector<std::pair<CurrencyType, int>> expected = {
        {CurrencyType::Silver, 350}, {CurrencyType::Gold, 0}, {CurrencyType::Gems, 2}};
    EXPECT_EQ(heard.calls, expected);
    EXPECT_EQ(onBus, (std::vector<int>{350, 0, 2}));

    // Flushed: a new store on the same file sees every change.
    PreferenceStore onDisk;
    // Reads through a separate store, since Prefs could answer from memory even if nothing had
    // reached the file.
    ASSERT_TRUE(onDisk.Open(dir_ / Prefs::kFileName));
    EXPECT_EQ(onDisk.GetInt("CURRENCY_SILVER"), 350);
    EXPECT_EQ(onDisk.GetInt("CURRENCY_GOLD"), 0);
    EXPECT_EQ(onDisk.GetInt("CURRENCY_GEMS"), 2);
}

TEST_F(Currency, SpendsThatCannotBePaidAreRefusedAndSaySo) {
    CurrencyManager& manager = Create({100, 10, 0});
    Heard heard;
    struct Case {
        CurrencyType type;
        int amount;
        // Only part of the log line has to match. The negative price needs its own refusal, as it
        // passes a plain balance check and would raise silver to 100 + 50 = 150.
        const char* says;
    } cases[] = {{CurrencyType::Gold, 11, "not enough Gold: 11 needed, 10 held"},
                 {CurrencyType::Silver, INT_MAX, "not enough Silver"},
                 {CurrencyType::Silver, -50, "a price cannot be negative"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        // A fresh capture for each case keeps an earlier refusal's message from satisfying a later
        // one.
        ScopedLogCapture log;
        EXPECT_FALSE(manager.Spend(c.type, c.amount));
        bool said = false;
        for (const LogLine& line : log.Lines()) said |= line.text.find(c.says) != std::string::npos;
        EXPECT_TRUE(said);
    }
    EXPECT_FALSE(manager.Add(CurrencyType::Silver, -1)) << "adding a debt";
    EXPECT_FALSE(manager.Spend(static_cast<CurrencyType>(9), 1));
    EXPECT_EQ(manager.silver, 100);
    EXPECT_EQ(manager.gold, 10);
    // Refusals announce nothing, so listeners hear only of balances that changed.
    EXPECT_TRUE(heard.calls.empty());
    EXPECT_TRUE(manager.HasEnough(CurrencyType::Gold, 10));
    EXPECT_FALSE(manager.HasEnough(CurrencyType::Gold, 11));
}

TEST_F(Currency, AddStopsAtTheLargestBalanceInsteadOfWrapping) {
    CurrencyManager& manager = Create({INT_MAX - 5, 0, 0});
    ScopedLogCapture log;
    // Only 5 of the 100 fit below INT_MAX, and a plain int addition would overflow. The add still
    // counts as done, with a warning, and so does one made on a full balance.
    EXPECT_TRUE(manager.Add(CurrencyType::Silver, 100));
    EXPECT_EQ(manager.silver, INT_MAX);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "balance is full"));
    EXPECT_TRUE(manager.Add(CurrencyType::Silver, INT_MAX));
    EXPECT_EQ(manager.silver, INT_MAX);
}

TEST_F(Currency, ANegativeOrWrongTypedStoredBalanceReadsAsZero) {
    // A negative silver entry still counts as present, so silver reads 0 and not the 1000 that
    // Create would give on a first run. The bad entries leave the valid gems value alone.
    Prefs::SetInt("CURRENCY_SILVER", -400);
    Prefs::SetString("CURRENCY_GOLD", "lots");
    Prefs::SetInt("CURRENCY_GEMS", 8);
    ScopedLogCapture log;
    CurrencyManager& manager = Create();
    EXPECT_EQ(manager.silver, 0);
    EXPECT_EQ(manager.gold, 0);
    EXPECT_EQ(manager.gems, 8);
    // Each warning has to name the key it concerns, so that a bad entry can be found in the
    // preferences.
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "'CURRENCY_SILVER'"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "'CURRENCY_GOLD'"));
}

}  // namespace
}  // namespace dinosim
