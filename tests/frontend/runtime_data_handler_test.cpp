// The run-time record: loaded from the stored selection at creation, and its change events.
#include <gtest/gtest.h>

#include "frontend/game_data_loader.h"
#include "frontend/runtime_data_handler.h"
#include "frontend/stored_preferences.h"
#include "frontend_fixture.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"

namespace dinosim {
namespace {

// Checks what the handler loads when it is created and which changes it announces. Create() adds
// the handler to an inactive node, fills in its record and only then activates the node, so
// loading starts from values the test chose. Counts listens to the two static events for as long
// as it lives; placed before Create() it also sees events raised by creation, placed after it only
// those of the setters. Stored choices have to be written before Create(), since that is when they
// are read.
class RuntimeDataHandlerTest : public test::FrontendTest {
  protected:
    RuntimeDataHandler& Create(RuntimeData initial = {0, "Asset", Skin::SkinB, Eyes::Type4}) {
        Node& node = engine_->activeScene().CreateNode("RuntimeData");
        node.SetActive(false);
        auto& handler = node.AddComponent<RuntimeDataHandler>();
        handler.runtimeData = initial;
        node.SetActive(true);
        return handler;
    }
    // The counters are declared before the subscriptions because the callbacks write to them. The
    // callbacks hold this object's address, so it must stay where it is while subscribed.
    struct Counts {
        int creature = 0, appearance = 0;
        StaticEvent<>::Id a =
            RuntimeDataHandler::OnCreatureChanged.Subscribe([this] { ++creature; });
        StaticEvent<>::Id b =
            RuntimeDataHandler::OnAppearanceChanged.Subscribe([this] { ++appearance; });
        // The events are static and outlive the test, so a callback left behind would write to a
        // counter that is gone.
        ~Counts() {
            RuntimeDataHandler::OnCreatureChanged.Unsubscribe(a);
            RuntimeDataHandler::OnAppearanceChanged.Unsubscribe(b);
        }
    };
};

TEST_F(RuntimeDataHandlerTest, FirstRunKeepsTheRecordsAppearanceWithoutEvents) {
    // Subscribed before Create(), so an event raised while loading would be counted.
    Counts counts;
    RuntimeDataHandler& handler = Create();
    EXPECT_EQ(handler.GetCreatureIndex(), 0);
    EXPECT_EQ(handler.GetSkinType(), Skin::SkinB);
    EXPECT_EQ(handler.GetEyeType(), Eyes::Type4);
    EXPECT_EQ(handler.GetDinoName(), "Asset");
    EXPECT_EQ(counts.creature + counts.appearance, 0);
}

// Index 11 gets a skin and eyes unlike both the record's SkinB and Type4 and the SkinA stored for
// index 0, so reading the wrong entry or none shows.
TEST_F(RuntimeDataHandlerTest, LoadsTheStoredSpeciesAndItsEquippedAppearance) {
    GamePrefs::SetSelectedDinoIndex(11);
    GamePrefs::SetEquippedSkin(11, Skin::SkinC);
    GamePrefs::SetEquippedEye(11, Eyes::Type13);
    GamePrefs::SetEquippedSkin(0, Skin::SkinA);  // another species' choice is not read
    // Makes the handler read what was saved to disk rather than what is still in memory.
    Restart();
    RuntimeDataHandler& handler = Create();
    EXPECT_EQ(handler.GetCreatureIndex(), 11);
    EXPECT_EQ(handler.GetSkinType(), Skin::SkinC);
    EXPECT_EQ(handler.GetEyeType(), Eyes::Type13);
    EXPECT_EQ(handler.GetDinoName(), "Asset") << "the name is not stored";
}

TEST_F(RuntimeDataHandlerTest, ChangesRaiseTheirEventsOnlyWhenSomethingChanged) {
    RuntimeDataHandler& handler = Create();
    Counts counts;
    // Selecting another species: index and name, two events.
    handler.SetCreatureIndex(3);
    handler.SetDinoName("Dilophosaurus");
    // Both setters raise the same creature event, one each.
    EXPECT_EQ(counts.creature, 2);
    // Re-selecting it: only the name's.
    handler.SetCreatureIndex(3);
    handler.SetDinoName("Dilophosaurus");
    // Setting the same index is silent, but SetDinoName raises the event even for the same text,
    // so the count goes from 2 to 3.
    EXPECT_EQ(counts.creature, 3);
    handler.SetSkinType(Skin::SkinB);  // unchanged
    handler.SetEyeType(Eyes::Type4);
    EXPECT_EQ(counts.appearance, 0);
    handler.SetSkinType(Skin::SkinA);
    handler.SetEyeType(Eyes::Type15);
    EXPECT_EQ(counts.appearance, 2);
    ScopedLogCapture log;
    handler.PrintRuntimeData();
    EXPECT_TRUE(
        log.Contains(LogLevel::Info, "[RuntimeData] DinoIndex: 3 | Skin: SkinA | Eye: Type15"));
}

// The second handler is refused, yet creating it still puts the time scale back from 0 to 1. Its
// node is only marked for destruction at this point, which is why the reference can still be read.
TEST_F(RuntimeDataHandlerTest, EveryCopyRestoresTheTimeScaleAndTheFirstWins) {
    RuntimeDataHandler& first = Create();
    Time::SetTimeScale(0);
    Node& second = engine_->activeScene().CreateNode("Another");
    second.AddComponent<RuntimeDataHandler>();
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_TRUE(second.destroyPending());
    EXPECT_EQ(RuntimeDataHandler::Instance(), &first);
}

// Whatever was never equipped, every reader agrees on what a species wears: the shipped data
// makes each species' default the first card and starts the record on it.
TEST_F(RuntimeDataHandlerTest, AbsentEquippedEntriesMeanTheSameToEveryReader) {
    const std::optional<GameData> data = LoadShippedGameData();
    ASSERT_TRUE(data);
    RuntimeDataHandler* handler = RuntimeDataHandler::Instance();  // the shipped record
    // Nothing is stored, so each call below returns the fallback it was given. They agree only if
    // the record, the species' own data and the first card all name the same skin and eyes.
    for (const DinoData& d : data->species) {
        SCOPED_TRACE(d.species);
        const Skin asRecord = GamePrefs::EquippedSkin(d.creatureIndex, handler->GetSkinType());
        const Skin asSelection = GamePrefs::EquippedSkin(d.creatureIndex, d.skin);
        const Skin asLoadout = GamePrefs::EquippedSkin(d.creatureIndex, Skin::SkinA);
        EXPECT_EQ(asRecord, asSelection);
        EXPECT_EQ(asSelection, asLoadout);
        const Eyes eyesRecord = GamePrefs::EquippedEye(d.creatureIndex, handler->GetEyeType());
        EXPECT_EQ(eyesRecord, GamePrefs::EquippedEye(d.creatureIndex, d.eyes));
        EXPECT_EQ(eyesRecord, GamePrefs::EquippedEye(d.creatureIndex, Eyes::Type0));
    }
}

}  // namespace
}  // namespace dinosim
