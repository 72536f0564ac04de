// The top bar: balance formatting, the species name, and labels that follow the currency
// manager and the run-time record while the bar is enabled.
#include <gtest/gtest.h>

#include <climits>

#include "frontend/currency_manager.h"
#include "frontend/runtime_data_handler.h"
#include "frontend/top_bar.h"
#include "frontend/view.h"
#include "frontend_fixture.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/tween/tween_manager.h"
#include "platform/ui/ui_text.h"

namespace dinosim {
namespace {

// Checks the top bar in two parts: the static formatter against a table of numbers and texts, and
// a live bar whose label texts are read back after each change. The fixture starts a currency
// manager and a run-time record on one node before a test makes a bar, because the bar's labels
// are expected to be right as soon as its own node is activated. No test here runs a frame, so
// label updates have to arrive within the calls that cause them.
TEST(TopBarFormat, BalancesShortenToThousandsMillionsAndBillions) {
    // The unit is picked before rounding to two decimals, so 999999 gives 999.999, which rounds to
    // "1000K" and not "1M". Trailing zeros are dropped, and a negative balance is written out in
    // full.
    const std::pair<int, const char*> cases[] = {
        {0, "0"},           {999, "999"},       {1000, "1K"},       {1500, "1.5K"},
        {12345, "12.35K"},  {999999, "1000K"},  {1000000, "1M"},    {2500000, "2.5M"},
        {2000000000, "2B"}, {INT_MAX, "2.15B"}, {-42000, "-42000"},
    };
    for (const auto& [number, text] : cases)
        EXPECT_EQ(TopBar::FormatCurrency(number), text) << number;
}

class TopBarTest : public test::FrontendTest {
  protected:
    void SetUp() override {
        FrontendTest::SetUp();
        Node& services = engine_->activeScene().CreateNode("Services");
        // Inactive while the balances and the record are filled in, so start-up finds them already
        // set.
        services.SetActive(false);
        currency_ = &services.AddComponent<CurrencyManager>();
        currency_->startingBalances = StartingBalances{1500, 20, 7};
        record_ = &services.AddComponent<RuntimeDataHandler>();
        record_->runtimeData = RuntimeData{};
        services.SetActive(true);
    }
    TopBar& MakeBar() {
        Node& node = engine_->activeScene().CreateNode("TopBar");
        // The labels must be assigned before activation, since the tests read them straight after
        // this method returns.
        node.SetActive(false);
        node.AddComponent<View>();
        TopBar& bar = node.AddComponent<TopBar>();
        bar.dinoNameText = &node.CreateChild("Name").AddComponent<UIText>();
        bar.silverText = &node.CreateChild("Silver").AddComponent<UIText>();
        bar.goldText = &node.CreateChild("Gold").AddComponent<UIText>();
        node.SetActive(true);
        return bar;
    }
    CurrencyManager* currency_ = nullptr;
    RuntimeDataHandler* record_ = nullptr;
};

TEST_F(TopBarTest, ShowsTheBalancesAndTheUpperCasedNameAndFollowsChanges) {
    TopBar& bar = MakeBar();
    EXPECT_EQ(bar.silverText->text, "1.5K");
    EXPECT_EQ(bar.goldText->text, "20");
    EXPECT_EQ(bar.dinoNameText->text, "DINO NAME") << "no name chosen yet";

    record_->SetDinoName("Tyrannosaurus");
    EXPECT_EQ(bar.dinoNameText->text, "TYRANNOSAURUS");
    // 1500 − 500 and 20 + 980 both come to 1000, so each label crosses into the "K" form.
    currency_->Spend(CurrencyType::Silver, 500);
    currency_->Add(CurrencyType::Gold, 980);
    EXPECT_EQ(bar.silverText->text, "1K");
    EXPECT_EQ(bar.goldText->text, "1K");

    // Gems are announced but shown nowhere.
    const std::string silver = bar.silverText->text, gold = bar.goldText->text;
    currency_->Add(CurrencyType::Gems, 1);
    EXPECT_EQ(bar.silverText->text, silver);
    EXPECT_EQ(bar.goldText->text, gold);
}

TEST_F(TopBarTest, ADisabledBarStopsListeningAndCatchesUpWhenEnabled) {
    TopBar& bar = MakeBar();
    bar.SetEnabled(false);
    // Both changes happen while the bar is off, so the texts checked after enabling can only come
    // from a fresh read, not from a missed notification.
    currency_->Add(CurrencyType::Gold, 5);
    record_->SetDinoName("Iguanodon");
    EXPECT_EQ(bar.goldText->text, "20");
    bar.SetEnabled(true);
    EXPECT_EQ(bar.goldText->text, "25");
    EXPECT_EQ(bar.dinoNameText->text, "IGUANODON");
    // Labels are optional.
    bar.silverText = nullptr;
    currency_->Add(CurrencyType::Silver, 1);
    EXPECT_EQ(bar.goldText->text, "25");
}

TEST_F(TopBarTest, TheViewInitialisesItAndHidingStopsItsTweens) {
    TopBar& bar = MakeBar();
    View& view = *bar.GetNode().GetComponent<View>();
    EXPECT_FALSE(bar.isInit);
    view.Init();
    EXPECT_TRUE(bar.isInit);
    float y = 0;
    // No frame runs before the count is checked, so this tween cannot have finished by itself.
    engine_->tweens()
        .To<float>([&] { return y; }, [&](const float& v) { y = v; }, 10.f, 1.f)
        .SetId(TopBar::kTweenId);
    view.Show(0);
    view.Hide(0);
    EXPECT_EQ(engine_->tweens().ActiveCount(), 0);
}

}  // namespace
}  // namespace dinosim
