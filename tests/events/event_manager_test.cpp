// The event bus: handler identity, exact-type delivery, changes during delivery, dead objects.
#include <gtest/gtest.h>

#include "events/event_manager.h"
#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"

namespace dinosim {
namespace {

// Pins down how the event bus treats its subscribers, using small listener types that count or
// record the calls they get. Subscriptions live in static state and point at objects local to a
// test body, so the fixture empties the bus before and after each test. Each test subscribes,
// raises SlidersUpdater and reads the counters straight afterwards, which relies on RaiseEvent
// delivering before it returns.
class DerivedSliders : public SlidersUpdater {};

struct Listener {
    int sliders = 0;
    int rewarded = 0;
    void OnSliders(const SlidersUpdater&) { ++sliders; }
    void OnRewarded(const RewardedVideoShowing&) { ++rewarded; }
};

class Bus : public ::testing::Test {
  protected:
    void SetUp() override { EventManager::Clear(); }
    void TearDown() override { EventManager::Clear(); }
};

TEST_F(Bus, SameHandlerTwiceIsOneSubscriptionAndOneRemoveEndsIt) {
    Listener a;
    EventManager::AddListener(&a, &Listener::OnSliders);
    EventManager::AddListener(&a, &Listener::OnSliders);  // made afresh: the same handler
    EventManager::RaiseEvent(SlidersUpdater{});
    EXPECT_EQ(a.sliders, 1);
    EventManager::RemoveListener(&a, &Listener::OnSliders);
    EventManager::RaiseEvent(SlidersUpdater{});
    EXPECT_EQ(a.sliders, 1);
    EXPECT_EQ(EventManager::ListenerCount<SlidersUpdater>(), 0u);
}

TEST_F(Bus, DeliveryIsByExactTypeAndInSubscriptionOrder) {
    std::vector<int> order;
    struct Tagged {
        std::vector<int>* order;
        int tag;
        void On(const SlidersUpdater&) { order->push_back(tag); }
    } first{&order, 1}, second{&order, 2};
    Listener other;
    // Subscribed in the reverse of the declaration and tag order, so the expected {2, 1} can only
    // come from the order of the AddListener calls.
    EventManager::AddListener(&second, &Tagged::On);
    EventManager::AddListener(&first, &Tagged::On);
    EventManager::AddListener(&other, &Listener::OnRewarded);
    EventManager::RemoveListener(&other, &Listener::OnSliders);  // never added: no change

    EventManager::RaiseEvent(SlidersUpdater{});
    EventManager::RaiseEvent(DerivedSliders{});  // a derived type reaches no base subscriber
    EventManager::RaiseEvent(OnDeath{});         // nobody listens: dropped
    EXPECT_EQ(order, (std::vector<int>{2, 1}));
    EXPECT_EQ(other.rewarded, 0);
}

// Adds and removes handlers while an event is being delivered.
struct Meddler {
    Listener* victim = nullptr;
    Listener* newcomer = nullptr;
    int calls = 0;
    // Runs in the middle of a delivery. From the second call on, the victim is already gone and
    // the newcomer already subscribed, so both calls change nothing.
    void On(const SlidersUpdater&) {
        ++calls;
        EventManager::RemoveListener(victim, &Listener::OnSliders);
        EventManager::AddListener(newcomer, &Listener::OnSliders);
    }
};

TEST_F(Bus, DeliveryInProgressReachesExactlyTheHandlersSubscribedWhenItBegan) {
    Listener victim, newcomer;
    Meddler meddler{&victim, &newcomer};
    // The meddler has to subscribe before the victim: it then removes the victim ahead of the
    // victim's own turn, and a count of 1 shows that the delivery kept to its starting list.
    EventManager::AddListener(&meddler, &Meddler::On);
    EventManager::AddListener(&victim, &Listener::OnSliders);
    EventManager::RaiseEvent(SlidersUpdater{});
    EXPECT_EQ(victim.sliders, 1) << "removed during delivery, still reached by it";
    EXPECT_EQ(newcomer.sliders, 0) << "added during delivery, not reached by it";
    EventManager::RaiseEvent(SlidersUpdater{});
    EXPECT_EQ(victim.sliders, 1);
    EXPECT_EQ(newcomer.sliders, 1);
}

class ListeningComponent : public Component {
  public:
    // Points at a counter in the test body, because the count is read after the component has been
    // destroyed.
    int* calls = nullptr;
    void OnSliders(const SlidersUpdater&) { ++*calls; }
};

TEST_F(Bus, AComponentDestroyedWithoutUnsubscribingIsSkippedNotCalled) {
    int calls = 0;
    Engine engine;
    Node& node = engine.activeScene().CreateNode("hud");
    auto& c = node.AddComponent<ListeningComponent>();
    c.calls = &calls;
    EventManager::AddListener(&c, &ListeningComponent::OnSliders);
    EventManager::RaiseEvent(SlidersUpdater{});
    node.Destroy();
    // The frame lets the destruction take effect before the second raise; the test itself never
    // unsubscribes.
    engine.RunFrame(0.02);
    EventManager::RaiseEvent(SlidersUpdater{});
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(EventManager::ListenerCount<SlidersUpdater>(), 0u);
}

}  // namespace
}  // namespace dinosim
