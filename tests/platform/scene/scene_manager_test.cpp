// Scene loading: builders, deferred switch, asynchronous progress, nodes that survive a load;
// and prefabs as named builders.
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/prefab.h"
#include "platform/core/scene.h"
#include "platform/scene/scene_manager.h"

namespace dinosim {
namespace {

// Drives a real Engine frame by frame to check when a scene switch takes effect, what it destroys
// and what outlives it; a last test builds prefabs by name. Each registered builder leaves one
// distinctly named node, so finding that node shows which builder ran. A component counts its
// OnDestroy calls through a reference into the fixture, so destruction can still be checked once
// the node is gone. The queued loads only show their effect after RunFrame, while LoadSceneNow
// sets up the starting scene at once.
class Farewell : public Component {
  public:
    explicit Farewell(int& destroyed) : destroyed_(destroyed) {}
    void OnDestroy() override { ++destroyed_; }

  private:
    int& destroyed_;
};

class SceneLoading : public ::testing::Test {
  protected:
    void SetUp() override {
        SceneManager::RegisterBuilder("A", [](Scene& s) { s.CreateNode("a-node"); });
        SceneManager::RegisterBuilder("B", [](Scene& s) { s.CreateNode("b-node"); });
    }
    // Members are destroyed in reverse order, so the engine goes first and any Farewell still in
    // it can count into live memory.
    int destroyed = 0;  // outlives the engine
    Engine engine;
};

TEST_F(SceneLoading, SwitchHappensAtTheEndOfTheFrameAndKeepsSurvivors) {
    engine.scenes().LoadSceneNow("A");
    Node& a = *engine.activeScene().Find("a-node");
    a.AddComponent<Farewell>(destroyed);
    Node& keeper = engine.activeScene().CreateNode("keeper");
    keeper.DontDestroyOnLoad();
    // Taken before the switch, because a plain Node& cannot tell whether its node still exists; a
    // NodeRef tests false once the node is gone.
    NodeRef aRef = &a, keeperRef = &keeper;

    ASSERT_TRUE(engine.scenes().LoadScene("B"));
    EXPECT_EQ(engine.activeScene().name(), "A") << "nothing changes before the frame ends";
    engine.RunFrame(0.02);
    EXPECT_EQ(engine.activeScene().name(), "B");
    EXPECT_FALSE(aRef);
    EXPECT_EQ(destroyed, 1);
    EXPECT_TRUE(keeperRef);
    EXPECT_NE(engine.activeScene().Find("b-node"), nullptr);
}

TEST_F(SceneLoading, AsyncLoadReportsProgressAndWaitsForActivation) {
    engine.scenes().LoadSceneNow("A");
    auto load = engine.scenes().LoadSceneAsync("B");
    ASSERT_TRUE(load);
    load->allowSceneActivation = false;
    bool completed = false;
    load->completed = [&] { completed = true; };
    // Starts below any real progress, so a first report of 0 passes the not-decreasing check.
    float last = -1;
    for (int i = 0; i < 10; ++i) {
        engine.RunFrame(0.02);
        EXPECT_GE(load->progress, last);
        last = load->progress;
    }
    // With activation held back, progress stops at 0.9 however many frames run; the last tenth
    // belongs to the switch itself.
    EXPECT_FLOAT_EQ(load->progress, 0.9f);
    EXPECT_FALSE(load->isDone);
    EXPECT_EQ(engine.activeScene().name(), "A");
    load->allowSceneActivation = true;
    engine.RunFrame(0.02);
    EXPECT_TRUE(load->isDone);
    EXPECT_TRUE(completed);
    EXPECT_FLOAT_EQ(load->progress, 1.0f);
    EXPECT_EQ(engine.activeScene().name(), "B");
}

TEST_F(SceneLoading, UnknownSceneIsAnErrorAndChangesNothing) {
    ScopedLogCapture log;
    EXPECT_FALSE(engine.scenes().LoadScene("Nowhere"));
    EXPECT_EQ(engine.scenes().LoadSceneAsync("Nowhere"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Nowhere"));
}

TEST(Prefabs, EachInstanceIsAFreshTreeAtItsPose) {
    Engine engine;
    Prefabs::Register("Rock", [](Scene& s) -> Node& {
        Node& root = s.CreateNode("Rock");
        root.CreateChild("Moss");
        return root;
    });
    Node* first = Prefabs::Instantiate("Rock", {1, 2, 3});
    Node* second = Prefabs::Instantiate("Rock");
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->position(), Vec3(1, 2, 3));
    // Renaming the child in one instance would make this lookup fail in the other if the two
    // shared their nodes.
    first->Find("Moss")->SetName("Lichen");
    EXPECT_NE(second->Find("Moss"), nullptr);

    ScopedLogCapture log;
    EXPECT_EQ(Prefabs::Instantiate("Boulder"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Boulder"));
}

}  // namespace
}  // namespace dinosim
