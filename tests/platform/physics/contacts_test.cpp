// Trigger and collision callbacks: order, who receives them, what they carry, and exits when a
// node in contact is deactivated or destroyed (also from inside a callback).
#include "physics_fixture.h"

namespace dinosim::physics_test {
namespace {

using ::testing::ElementsAre;

class ContactsTest : public PhysicsFixture {
  protected:
    Node* water = nullptr;
    Recorder* waterLog = nullptr;

    void SetUp() override {
        water = &StaticBox("Water", {0, 0, 0}, {4, 4, 4}, Layers::kWater, /*trigger=*/true);
        waterLog = &water->AddComponent<Recorder>();
    }
    // A ball outside the water, with a recorder.
    Recorder& Ball(const std::string& name, const Vec3& position = {10, 0, 0}) {
        Rigidbody& body = SphereBody(name, position);
        return body.GetNode().AddComponent<Recorder>();
    }
};

TEST_F(ContactsTest, TriggerEnterStayExitArriveInOrderOnBothSides) {
    Recorder& ball = Ball("ball");
    Node& node = ball.GetNode();
    Step();
    node.SetPosition({0, 0, 0});
    Step(3);
    node.SetPosition({10, 0, 0});
    Step(2);
    EXPECT_THAT(ball.log, ElementsAre("TriggerEnter Water", "TriggerStay Water",
                                      "TriggerStay Water", "TriggerExit Water"));
    EXPECT_THAT(waterLog->log, ElementsAre("TriggerEnter ball", "TriggerStay ball",
                                           "TriggerStay ball", "TriggerExit ball"));
}

TEST_F(ContactsTest, EventsOfOneStepGoOutInRegistrationOrder) {
    Recorder& first = Ball("first", {1, 0, 0});
    Ball("second", {-1, 0, 0});
    Ball("third", {0, 1, 0});
    Step();
    EXPECT_THAT(waterLog->log,
                ElementsAre("TriggerEnter first", "TriggerEnter second", "TriggerEnter third"));
    EXPECT_THAT(first.log, ElementsAre("TriggerEnter Water"));
}

TEST_F(ContactsTest, ExitArrivesWhenTheOtherNodeIsDeactivatedOrDestroyed) {
    Recorder& deactivated = Ball("deactivated", {1, 0, 0});
    Ball("destroyed", {-1, 0, 0});
    Step();
    waterLog->log.clear();
    deactivated.GetNode().SetActive(false);
    EXPECT_THAT(waterLog->log, ElementsAre("TriggerExit deactivated"));
    // The switched-off side hears it too, so a pooled creature does not stay "in the water".
    EXPECT_THAT(deactivated.log, ElementsAre("TriggerEnter Water", "TriggerExit Water"));

    scene().Find("destroyed")->Destroy();
    Step();  // the stay of this step, then the exit as the node goes at the end of the frame
    EXPECT_THAT(waterLog->log, ElementsAre("TriggerExit deactivated", "TriggerStay destroyed",
                                           "TriggerExit destroyed"));
    Step();
    EXPECT_EQ(waterLog->log.size(), 3u);
    EXPECT_EQ(world.colliderCount(), 1u);  // only the water is left in the world
}

TEST_F(ContactsTest, CallbacksMayDeactivateAndDestroyWhatTheyTouch) {
    Recorder& a = Ball("a", {1, 0, 0});
    std::vector<std::string> bLog;
    Ball("b", {-1, 0, 0}).sink = &bLog;
    Recorder& c = Ball("c", {0, 1, 0});
    // The water switches off the first ball that enters, destroys the second and then turns
    // itself off. Exits follow the event that caused them; a ball told nothing yet hears
    // nothing; nothing may dangle.
    int enters = 0;
    waterLog->onTriggerEnter = [&](const TriggerEvent& e) {
        ++enters;
        if (enters == 1) e.otherNode().SetActive(false);
        if (enters == 2) {
            e.otherNode().Destroy();
            water->SetActive(false);
        }
    };
    Step();
    // The water, switched off, still hears the exit of the ball it was told about.
    EXPECT_THAT(waterLog->log,
                ElementsAre("TriggerEnter a", "TriggerExit a", "TriggerEnter b", "TriggerExit b"));
    EXPECT_THAT(a.log, ElementsAre());  // deactivated before its side was told
    EXPECT_THAT(bLog, ElementsAre("TriggerEnter Water", "TriggerExit Water"));
    EXPECT_THAT(c.log, ElementsAre());
    Step(2);
    EXPECT_EQ(scene().Find("b"), nullptr);
    EXPECT_THAT(c.log, ElementsAre());
}

TEST_F(ContactsTest, CollisionsReportTheChildZoneContactsAndTheBodyNodeHearsThem) {
    water->SetActive(false);
    Node& ground = StaticBox("ground", {0, -0.5f, 0}, {20, 1, 20});
    Recorder& groundLog = ground.AddComponent<Recorder>();
    Node& creature = scene().CreateNode("creature");
    creature.SetPosition({0, 1.5f, 0});
    Rigidbody& body = creature.AddComponent<Rigidbody>();
    Recorder& creatureLog = creature.AddComponent<Recorder>();
    Node& foot = creature.CreateChild("foot");
    foot.SetLocalPosition({0, -1, 0});
    foot.SetLayer(9);
    foot.AddComponent<SphereCollider>().SetRadius(0.25f);
    Recorder& footLog = foot.AddComponent<Recorder>();
    creature.AddComponent<SphereCollider>().SetRadius(0.25f);  // the torso, up high

    Step(40);  // falls a quarter metre and comes to rest on the foot
    ASSERT_FALSE(creatureLog.log.empty());
    EXPECT_EQ(creatureLog.log.front(), "CollisionEnter foot>ground");
    EXPECT_EQ(creatureLog.Count("CollisionEnter foot>ground"), 1);
    EXPECT_GT(creatureLog.Count("CollisionStay foot>ground"), 10);
    EXPECT_EQ(footLog.log, creatureLog.log);
    EXPECT_EQ(groundLog.log.front(), "CollisionEnter ground>foot");

    const Collision& hit = creatureLog.collisions.front();
    EXPECT_EQ(hit.rigidbody, nullptr);  // the ground is static
    EXPECT_EQ(hit.thisCollider->GetNode().layer(), 9);
    EXPECT_GT(hit.relativeVelocity.y, 1.0f);  // the ground came up at us
    const ContactPoint& contact = creatureLog.firstContacts.front();
    EXPECT_NEAR(contact.normal.y, 1, 1e-3f);  // pointing from the ground toward us
    EXPECT_NEAR(contact.point.y, 0, 0.05f);
    EXPECT_LT(contact.separation, 0.02f);
    EXPECT_EQ(groundLog.collisions.front().rigidbody, &body);
    EXPECT_NEAR(groundLog.firstContacts.front().normal.y, -1, 1e-3f);
    EXPECT_NEAR(body.position().y, 1.25f, 0.01f);
    EXPECT_GT(creatureLog.collisions.back().impulse.y, 0);

    creature.SetPosition({0, 10, 0});
    Step();
    EXPECT_EQ(creatureLog.log.back(), "CollisionExit foot>ground");
    EXPECT_EQ(groundLog.log.back(), "CollisionExit ground>foot");
}

// Delivery passes over nodes by the hooks of their components: a receiver added to a node
// that had none hears the contact from the next step, and one of two receivers removed leaves
// the other hearing it.
TEST_F(ContactsTest, ReceiversAddedOrRemovedDuringAContactHearItFromTheNextStep) {
    water->SetActive(false);
    StaticBox("ground", {0, -0.5f, 0}, {20, 1, 20});
    Node& ball = SphereBody("ball", {0, 0.49f, 0}, 0.5f, 1, /*gravity=*/true).GetNode();
    Step(5);
    Recorder& first = ball.AddComponent<Recorder>();
    Recorder& second = ball.AddComponent<Recorder>();
    Step();
    EXPECT_THAT(first.log, ElementsAre("CollisionStay ball>ground"));
    EXPECT_EQ(second.log, first.log);
    Destroy(first);
    Step(2);  // the first one goes at the end of this frame
    EXPECT_THAT(second.log, ElementsAre("CollisionStay ball>ground", "CollisionStay ball>ground",
                                        "CollisionStay ball>ground"));
}

TEST_F(ContactsTest, TriggersNeedABodyAndIgnoreStaticColliders) {
    Node& rock = StaticBox("rock", {0, 0, 0}, {1, 1, 1});
    Recorder& rockLog = rock.AddComponent<Recorder>();
    Step(2);
    EXPECT_TRUE(rockLog.log.empty());
    EXPECT_TRUE(waterLog->log.empty());
}

}  // namespace
}  // namespace dinosim::physics_test
