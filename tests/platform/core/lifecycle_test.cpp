// Lifecycle hooks, activity, weak handles and deferred destruction.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"

namespace dinosim {
namespace {

// Records every hook it receives into a shared journal.
class Recorder : public Component {
  public:
    explicit Recorder(std::vector<std::string>& journal, std::string tag = "")
        : journal_(journal), tag_(std::move(tag)) {}
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnGUI() override { Note("OnGUI"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

  private:
    // With the tag "a." an Update is logged as "a.Update", which lets two recorders share one
    // journal.
    void Note(const char* hook) { journal_.push_back(tag_ + hook); }
    std::vector<std::string>& journal_;
    std::string tag_;
};

TEST(Lifecycle, OneFrameRunsHooksInFrameOrder) {
    std::vector<std::string> journal;  // outlives the engine, whose teardown still reports
    Engine engine;
    Node& node = engine.activeScene().CreateNode("n");
    node.AddComponent<Recorder>(journal);
    // Both hooks run inside AddComponent, before any frame, because the node is already active.
    EXPECT_EQ(journal, (std::vector<std::string>{"Awake", "OnEnable"}));
    journal.clear();
    engine.RunFrame(0.02);
    // Start waits for the first frame and comes before its fixed step. A frame of 0.02 s holds
    // exactly one FixedUpdate.
    EXPECT_EQ(journal,
              (std::vector<std::string>{"Start", "FixedUpdate", "Update", "LateUpdate", "OnGUI"}));
    journal.clear();
    node.Destroy();
    EXPECT_TRUE(journal.empty()) << "destroy is deferred";
    engine.RunFrame(0.02);
    // The doomed node still gets a whole frame of calls; OnDisable and OnDestroy come after OnGUI.
    // Start does not come a second time.
    EXPECT_EQ(journal, (std::vector<std::string>{"FixedUpdate", "Update", "LateUpdate", "OnGUI",
                                                 "OnDisable", "OnDestroy"}));
}

TEST(Lifecycle, InactiveNodeDefersAwakeUntilActivated) {
    std::vector<std::string> journal;  // outlives the engine, whose teardown still reports
    Engine engine;
    Node& parent = engine.activeScene().CreateNode("parent");
    Node& child = parent.CreateChild("child");
    // Deactivated before the component is added, so that not even Awake may run in AddComponent.
    parent.SetActive(false);
    child.AddComponent<Recorder>(journal);
    engine.RunFrame(0.02);
    EXPECT_TRUE(journal.empty());
    // The child's own flag stays true; only its place under an inactive parent keeps it from being
    // active.
    EXPECT_TRUE(child.activeSelf());
    EXPECT_FALSE(child.activeInHierarchy());

    parent.SetActive(true);
    // Activating the parent reaches down to the child's component within the call, without waiting
    // for a frame.
    EXPECT_EQ(journal, (std::vector<std::string>{"Awake", "OnEnable"}));
    journal.clear();
    parent.SetActive(false);
    EXPECT_EQ(journal, (std::vector<std::string>{"OnDisable"}));
    journal.clear();
    engine.RunFrame(0.02);
    EXPECT_TRUE(journal.empty()) << "an inactive node gets no frame calls";
}

TEST(Lifecycle, DisabledComponentSkipsFrameCallsAndStartsOnceEnabled) {
    std::vector<std::string> journal;  // outlives the engine, whose teardown still reports
    Engine engine;
    Node& node = engine.activeScene().CreateNode("n");
    auto& c = node.AddComponent<Recorder>(journal);
    // Awake and OnEnable already ran in AddComponent. Clearing the journal next drops them
    // together with whatever disabling reported.
    c.SetEnabled(false);
    journal.clear();
    engine.RunFrame(0.02);
    EXPECT_TRUE(journal.empty());
    c.SetEnabled(true);
    engine.RunFrame(0.02);
    // OnEnable comes from SetEnabled itself. Start was held back through the disabled frame and
    // follows in the first enabled one, with no second Awake.
    EXPECT_EQ(journal.front(), "OnEnable");
    EXPECT_EQ(journal[1], "Start");
}

TEST(Lifecycle, HandlesReadEmptyOnlyAfterTheFrameEnds) {
    std::vector<std::string> journal;  // outlives the engine, whose teardown still reports
    Engine engine;
    Node& node = engine.activeScene().CreateNode("n");
    Node& child = node.CreateChild("c");
    Recorder& component = child.AddComponent<Recorder>(journal);
    NodeRef nodeRef = &node;
    NodeRef childRef = &child;
    Ref<Recorder> componentRef = &component;
    // A handle to the base type made from a typed handle must follow the same object and go empty
    // along with it.
    Ref<Component> baseRef = componentRef;

    // Destroying the parent also takes its child and the child's component, so one call must empty
    // all four handles.
    node.Destroy();
    EXPECT_TRUE(nodeRef && childRef && componentRef) << "still alive until the frame ends";
    engine.RunFrame(0.02);
    EXPECT_FALSE(nodeRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(componentRef);
    EXPECT_FALSE(baseRef);
    EXPECT_EQ(engine.activeScene().rootCount(), 0u);
}

TEST(Lifecycle, DestroyingAComponentKeepsItsNode) {
    std::vector<std::string> journal;  // outlives the engine, whose teardown still reports
    Engine engine;
    Node& node = engine.activeScene().CreateNode("n");
    Recorder& a = node.AddComponent<Recorder>(journal, "a.");
    node.AddComponent<Recorder>(journal, "b.");
    // The handle is taken before the component goes: after the next frame the reference a no
    // longer names a living object, and only the handle may be asked.
    Ref<Recorder> aRef = &a;
    engine.RunFrame(0.02);
    Destroy(a);
    // Entries of the first frame are dropped, so "b.Update" found below proves that b still ran
    // after a was destroyed.
    journal.clear();
    engine.RunFrame(0.02);
    EXPECT_FALSE(aRef);
    EXPECT_EQ(node.componentCount(), 1u);
    EXPECT_NE(std::find(journal.begin(), journal.end(), "a.OnDestroy"), journal.end());
    EXPECT_NE(std::find(journal.begin(), journal.end(), "b.Update"), journal.end());
}

// A component that destroys another node and creates a new one while the frame iterates.
class Mutator : public Component {
  public:
    NodeRef victim;
    int spawned = 0;
    void Update() override {
        // Destruction is deferred, so the handle still gives the node during this frame; in later
        // frames Get returns null and the call is skipped.
        if (Node* v = victim.Get()) v->Destroy();
        // Each Mutator spawns once, in its first Update. The new node carries a Mutator too, which
        // spawns in its turn, so components keep being added while the frame walks over them.
        if (spawned++ == 0) GetNode().scene()->CreateNode("spawned").AddComponent<Mutator>();
    }
};

TEST(Lifecycle, ChangesDuringAFrameAreSafe) {
    std::vector<std::string> journal;  // outlives the engine, whose teardown still reports
    Engine engine;
    Node& victim = engine.activeScene().CreateNode("victim");
    victim.AddComponent<Recorder>(journal);
    auto& mutator = engine.activeScene().CreateNode("m").AddComponent<Mutator>();
    mutator.victim = &victim;
    for (int i = 0; i < 3; ++i) engine.RunFrame(0.02);
    EXPECT_FALSE(mutator.victim);
    EXPECT_NE(engine.activeScene().Find("spawned"), nullptr);
}

TEST(Transform, WorldAndLocalPosesCompose) {
    Engine engine;
    Node& parent = engine.activeScene().CreateNode("p");
    parent.SetLocalPosition({10, 0, 0});
    // A yaw of 90 degrees turns forward from +Z to +X, so the child's local (0, 0, 1) becomes (1,
    // 0, 0) in the world and lands at x = 10 + 1 = 11.
    parent.SetLocalEulerAngles({0, 90, 0});
    Node& child = parent.CreateChild("c");
    child.SetLocalPosition({0, 0, 1});  // one unit ahead of the parent
    const Vec3 world = child.position();
    EXPECT_NEAR(world.x, 11, 1e-5);
    EXPECT_NEAR(world.z, 0, 1e-5);
    EXPECT_NEAR(child.forward().x, 1, 1e-5);

    // The second argument keeps the world pose while the parent is dropped, so position and yaw
    // must read as before.
    child.SetParent(nullptr, true);
    EXPECT_NEAR(child.position().x, 11, 1e-5);
    EXPECT_NEAR(child.eulerAngles().y, 90, 1e-3);
    // The way back: (11, 0, 0) less the parent's (10, 0, 0) is (1, 0, 0), and undoing the yaw
    // gives (0, 0, 1).
    const Vec3 back = parent.InverseTransformPoint(child.position());
    EXPECT_NEAR(back.z, 1, 1e-5);
}

TEST(Transform, ReparentingUnderADescendantIsRefused) {
    Engine engine;
    Node& a = engine.activeScene().CreateNode("a");
    Node& b = a.CreateChild("b");
    // Accepting this would make a and b each other's ancestor, a loop without a root. The call
    // leaves the links in both directions as they were.
    a.SetParent(&b);
    EXPECT_EQ(a.parent(), nullptr);
    EXPECT_EQ(b.parent(), &a);
    EXPECT_EQ(a.Find("b"), &b);
}

}  // namespace
}  // namespace dinosim
