// Ray casts, line casts and sphere overlaps with layer masks and the trigger switch; the layer
// collision matrix.
#include <functional>

#include "physics_fixture.h"
#include "platform/math/rotation.h"
#include "platform/physics/physics.h"

namespace dinosim::physics_test {
namespace {

constexpr int kZoneLayer = 9;

// A column, top to bottom: a body whose child zone "head" (layer 9) sits at y = 6, a water
// trigger from y = 2 to 3, and the ground whose top is at y = 0.
class QueriesTest : public PhysicsFixture {
  protected:
    Rigidbody* creature = nullptr;

    void SetUp() override {
        StaticBox("ground", {0, -0.5f, 0}, {20, 1, 20});
        StaticBox("Water", {0, 2.5f, 0}, {4, 1, 4}, Layers::kWater, /*trigger=*/true);
        Node& root = scene().CreateNode("creature");
        root.SetPosition({0, 5, 0});
        creature = &root.AddComponent<Rigidbody>();
        creature->SetKinematic(true);
        root.AddComponent<BoxCollider>().SetSize({0.5f, 0.5f, 0.5f});  // torso, off the column
        Node& head = root.CreateChild("head");
        head.SetLocalPosition({0, 1, 0});
        head.SetLayer(kZoneLayer);
        head.AddComponent<SphereCollider>().SetRadius(0.5f);
        root.GetComponent<BoxCollider>()->SetCenter({3, 0, 0});
    }
};

TEST_F(QueriesTest, RayRespectsMasksAndTheTriggerSwitch) {
    using Q = QueryTriggerInteraction;
    const LayerMask noZones = ~LayerMask::Of(kZoneLayer);
    struct Case {
        const char* name;
        LayerMask mask;
        Q triggers;
        const char* hitName;  // null: no hit
        float distance;
    };
    const Case cases[] = {
        {"everything", LayerMask::All(), Q::Collide, "head", 10 - 6.5f},
        {"without zones", noZones, Q::Collide, "Water", 10 - 3.0f},
        {"without zones or triggers", noZones, Q::Ignore, "ground", 10.0f},
        {"only water, triggers ignored", LayerMask::Of(Layers::kWater), Q::Ignore, nullptr, 0},
        {"only water", LayerMask::Of(Layers::kWater), Q::Collide, "Water", 7.0f},
        {"nothing", LayerMask::None(), Q::Collide, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RaycastHit hit;
        const bool found = world.Raycast({0, 10, 0}, {0, -2, 0}, hit, 100, c.mask, c.triggers);
        ASSERT_EQ(found, c.hitName != nullptr);
        if (!found) continue;
        EXPECT_EQ(hit.node()->name(), c.hitName);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        EXPECT_NEAR(hit.point.y, 10 - c.distance, 1e-3f);
        EXPECT_NEAR(hit.normal.y, 1, 1e-4f);
    }
}

TEST_F(QueriesTest, HitNamesTheChildZoneItsLayerAndItsBody) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.node()->name(), "head");
    EXPECT_EQ(hit.node()->layer(), kZoneLayer);
    EXPECT_EQ(hit.rigidbody.Get(), creature);
    // The torso, off to the side, answers for itself.
    ASSERT_TRUE(Physics::Raycast({3, 10, 0}, {0, -1, 0}, 20, hit));
    EXPECT_EQ(hit.node()->name(), "creature");
    EXPECT_NEAR(hit.point.y, 5.25f, 1e-3f);
    // A ground ray has no body.
    ASSERT_TRUE(Physics::Raycast({8, 10, 0}, {0, -1, 0}, hit));
    EXPECT_FALSE(hit.rigidbody);
}

TEST_F(QueriesTest, ZonesThatChangeLayerAreFilteredByTheirNewLayer) {
    scene().Find("creature")->Find("head")->SetLayer(10);
    world.SyncTransforms();
    RaycastHit hit;
    ASSERT_TRUE(world.Raycast({0, 10, 0}, {0, -1, 0}, hit, 20, LayerMask::Of(10)));
    EXPECT_EQ(hit.node()->name(), "head");
    EXPECT_FALSE(world.Raycast({0, 10, 0}, {0, -1, 0}, hit, 20, LayerMask::Of(kZoneLayer)));
}

// Zones hang from a chain of bones, the upper one's zone placed first. Whatever moved (a bone
// high in the chain, which both zones hang from, the body as a whole, its scale), every zone is
// found where it now is; a body that only moved as a whole places none of its zones again.
TEST_F(QueriesTest, ZonesFollowTheBoneOrBodyThatMoved) {
    Node& root = scene().CreateNode("long");
    root.SetPosition({50, 0, 0});
    root.AddComponent<Rigidbody>().SetKinematic(true);
    Node& neck = root.CreateChild("neck");
    neck.SetLocalPosition({0, 2, 0});
    neck.AddComponent<SphereCollider>().SetRadius(0.25f);
    Node& head = neck.CreateChild("head");
    head.SetLocalPosition({0, 2, 0});
    head.AddComponent<SphereCollider>().SetRadius(0.25f);
    world.SyncTransforms();
    // What a ray down at (x, 0) or across at height y meets first.
    auto down = [&](float x) {
        RaycastHit hit;
        return world.Raycast({x, 20, 0}, {0, -1, 0}, hit, 40) ? hit.node()->name() : "nothing";
    };
    auto across = [&](float y) {
        RaycastHit hit;
        return world.Raycast({60, y, 0}, {-1, 0, 0}, hit, 20) ? hit.node()->name() : "nothing";
    };
    EXPECT_EQ(across(2), "neck");
    EXPECT_EQ(across(4), "head");

    neck.SetLocalPosition({0, 3, 0});
    world.SyncTransforms();
    EXPECT_EQ(across(2), "nothing");
    EXPECT_EQ(across(3), "neck");
    EXPECT_EQ(across(5), "head");

    const std::size_t placed = world.stats().zonesPlaced;
    root.SetRotation(AngleAxis(90, {0, 0, 1}));  // up turns to -x
    world.SyncTransforms();
    EXPECT_EQ(across(3), "nothing");
    EXPECT_EQ(down(47), "neck");
    EXPECT_EQ(down(45), "head");
    root.SetPosition({52, 0, 0});
    world.SyncTransforms();
    EXPECT_EQ(down(45), "nothing");
    EXPECT_EQ(down(47), "head");
    EXPECT_EQ(down(49), "neck");
    EXPECT_EQ(world.stats().zonesPlaced, placed);

    root.SetPositionAndRotation({50, 0, 0}, Quat(1, 0, 0, 0));
    root.SetLocalScale(Vec3(2));
    world.SyncTransforms();
    EXPECT_EQ(across(3), "nothing");
    EXPECT_EQ(across(6), "neck");
    EXPECT_EQ(across(10), "head");

    // The head hung straight from the body, then from a bone that was not on any zone's path.
    head.SetParent(&root, /*worldPositionStays=*/false);
    world.SyncTransforms();
    EXPECT_EQ(across(4), "head");
    Node& jaw = root.CreateChild("jaw");
    jaw.SetLocalPosition({0, 4, 0});
    head.SetParent(&jaw, /*worldPositionStays=*/false);
    world.SyncTransforms();
    EXPECT_EQ(across(4), "nothing");
    EXPECT_EQ(across(12), "head");
    jaw.SetLocalPosition({0, 5, 0});
    world.SyncTransforms();
    EXPECT_EQ(across(14), "head");
}

TEST_F(QueriesTest, ShapesFollowTheirCentreNodeScaleAndAxis) {
    struct Case {
        const char* name;
        Vec3 scale;
        Vec3 center;
        int capsuleAxis;  // -1: a box of size 1
        float expectTop;  // world height of the top under a ray at (x, z) = (40, 0)
    };
    const Case cases[] = {
        {"box scaled 2 x 3 x 2", {2, 3, 2}, {0, 0, 0}, -1, 1.5f},
        {"box with its centre raised", {1, 1, 1}, {0, 2, 0}, -1, 2.5f},
        {"box with a scaled centre", {1, 2, 1}, {0, 1, 0}, -1, 3.0f},
        {"capsule along Y", {1, 1, 1}, {0, 0, 0}, 1, 1.0f},  // half its height of 2
        {"capsule along X", {1, 1, 1}, {0, 0, 0}, 0, 0.5f},  // its radius
        {"capsule along Y scaled", {1, 2, 1}, {0, 0, 0}, 1, 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node& node = scene().CreateNode(c.name);
        node.SetPosition({40, 0, 0});
        node.SetLocalScale(c.scale);
        if (c.capsuleAxis < 0) {
            node.AddComponent<BoxCollider>().SetCenter(c.center);
        } else {
            auto& capsule = node.AddComponent<CapsuleCollider>();
            capsule.SetDirection(c.capsuleAxis);
            capsule.SetCenter(c.center);
        }
        RaycastHit hit;
        ASSERT_TRUE(world.Raycast({40, 20, 0}, {0, -1, 0}, hit, 40));
        EXPECT_EQ(hit.node(), &node);
        EXPECT_NEAR(hit.point.y, c.expectTop, 1e-3f);
        node.SetActive(false);
    }
}

// Static colliders moved by hand are found where they now stand: those registered before and
// after one that left the world (which reorders the world's records), and the collider of a
// body that was switched off (static from then on).
TEST_F(QueriesTest, StaticCollidersMovedByHandAreFoundWhereTheyNowStand) {
    Node& first = StaticBox("first", {30, 0, 0}, {1, 1, 1});
    Node& crate = StaticBox("crate", {36, 0, 0}, {1, 1, 1});
    Rigidbody& crateBody = crate.AddComponent<Rigidbody>();
    crateBody.SetKinematic(true);
    Node& leaving = StaticBox("leaving", {32, 0, 0}, {1, 1, 1});
    Node& last = StaticBox("last", {34, 0, 0}, {1, 1, 1});
    Step();
    leaving.SetActive(false);
    crateBody.SetEnabled(false);
    struct Case {
        Node* node;
        float x;
    };
    const Case cases[] = {{&first, 30}, {&last, 34}, {&crate, 36}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node->name());
        c.node->SetPosition({c.x, 0, 10});
        Step();
        RaycastHit hit;
        ASSERT_TRUE(world.Raycast({c.x, 10, 10}, {0, -1, 0}, hit, 20));
        EXPECT_EQ(hit.node(), c.node);
        EXPECT_NEAR(hit.point.y, 0.5f, 1e-3f);
        EXPECT_FALSE(world.Raycast({c.x, 10, 0}, {0, -1, 0}, hit, 9.9f));
    }
}

// Resting bodies whose contact with the ground is switched off while they touch it fall
// through at once: the pair they already have must go, not only pairs made later.
TEST_F(QueriesTest, RestingBodiesThatStopCollidingFallThrough) {
    constexpr int kGhost = 12, kFaded = 13;
    struct Case {
        const char* name;
        float x;
        std::function<void(Rigidbody&)> stop;
    };
    const Case cases[] = {
        {"its layer now ignores the ground", -6,
         [&](Rigidbody& b) {
             world.IgnoreLayerCollision(kGhost, Layers::kDefault);
             b.GetNode().SetLayer(kGhost);
         }},
        {"it no longer detects collisions", 0, [](Rigidbody& b) { b.SetDetectCollisions(false); }},
        {"the layer matrix now ignores its layer", 6,
         [&](Rigidbody& b) {
             b.GetNode().SetLayer(kFaded);
             Step(5);
             world.IgnoreLayerCollision(kFaded, Layers::kDefault);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rigidbody& body = SphereBody(c.name, {c.x, 1, -6}, 0.5f, 1, /*gravity=*/true);
        Step(60);
        ASSERT_NEAR(body.position().y, 0.5f, 0.02f);
        c.stop(body);
        Step(30);
        EXPECT_LT(body.position().y, -1);
    }
}

TEST_F(QueriesTest, RaysLinesAndAllHits) {
    RaycastHit hit;
    EXPECT_FALSE(world.Raycast({0, 10, 0}, {0, -1, 0}, hit, 3.0f));  // too short to reach
    EXPECT_FALSE(world.Raycast({0, 10, 0}, {0, 0, 0}, hit));         // no direction
    EXPECT_FALSE(world.Linecast({8, 10, 0}, {8, 0.5f, 0}));
    EXPECT_TRUE(world.Linecast({8, 10, 0}, {8, -0.5f, 0}, hit));
    EXPECT_NEAR(hit.distance, 10, 1e-3f);
    // A ray that starts inside a collider does not hit that one: the head, the water's box.
    ASSERT_TRUE(
        world.Raycast({0, 6, 0}, {0, -1, 0}, hit, kInfinity, ~LayerMask::Of(Layers::kWater)));
    EXPECT_EQ(hit.node()->name(), "ground");
    EXPECT_FALSE(
        world.Raycast({1, 2.5f, 1}, {0, -1, 0}, hit, kInfinity, LayerMask::Of(Layers::kWater)));

    std::vector<RaycastHit> hits;
    world.RaycastAll({0, 10, 0}, {0, -1, 0}, hits);
    std::vector<std::string> names;
    for (const RaycastHit& h : hits) names.push_back(h.node()->name());
    EXPECT_THAT(names, ::testing::ElementsAre("head", "Water", "ground"));
}

TEST_F(QueriesTest, OverlapSphereFindsCollidersByMaskAndTriggerSwitch) {
    using Q = QueryTriggerInteraction;
    const auto names = [](const std::vector<Collider*>& found) {
        std::vector<std::string> out;
        for (Collider* c : found) out.push_back(c->GetNode().name());
        return out;
    };
    EXPECT_THAT(names(world.OverlapSphere({0, 2, 0}, 2.2f)),
                ::testing::ElementsAre("ground", "Water"));
    EXPECT_THAT(names(world.OverlapSphere({0, 2, 0}, 2.2f, LayerMask::All(), Q::Ignore)),
                ::testing::ElementsAre("ground"));
    EXPECT_THAT(names(world.OverlapSphere({0, 5.5f, 0}, 1.0f)), ::testing::ElementsAre("head"));
    EXPECT_THAT(names(world.OverlapSphere({0, 5.5f, 0}, 1.0f, ~LayerMask::Of(kZoneLayer))),
                ::testing::ElementsAre());
    EXPECT_TRUE(world.CheckSphere({3, 5, 0}, 0.1f));  // inside the torso
    EXPECT_FALSE(world.CheckSphere({-5, 5, 0}, 1.0f));
}

// A body looking out from inside itself: its own zones (and a trigger riding on it) are not
// there; everything else is, as the nearest of RaycastAll's hits that is not on the body.
TEST_F(QueriesTest, RaysPastABodyLeaveOutItsZonesAndRidingTriggers) {
    using Q = QueryTriggerInteraction;
    Node& sensor = creature->GetNode().CreateChild("sensor");
    sensor.SetLocalPosition({0, -1.5f, 0});
    auto& ride = sensor.AddComponent<SphereCollider>();
    ride.SetRadius(0.5f);
    ride.SetTrigger(true);
    struct Case {
        const char* name;
        Vec3 from;
        float length;
        Q triggers;
        const char* hitName;  // null: nothing but the body on the way
    };
    const Case cases[] = {
        {"from above, triggers hit", {0, 10, 0}, 20, Q::Collide, "Water"},
        {"from above, triggers ignored", {0, 10, 0}, 20, Q::Ignore, "ground"},
        {"from inside the head", {0, 6, 0}, 20, Q::Collide, "Water"},
        {"through the body alone", {0, 10, 0}, 6, Q::Collide, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Vec3 down{0, -1, 0};
        RaycastHit hit;
        const bool found =
            world.RaycastPast(creature, c.from, down, hit, c.length, LayerMask::All(), c.triggers);
        EXPECT_EQ(
            world.RayBlockedPast(creature, c.from, down, c.length, LayerMask::All(), c.triggers),
            found);
        std::vector<RaycastHit> all;
        world.RaycastAll(c.from, down, all, c.length, LayerMask::All(), c.triggers);
        const RaycastHit* nearest = nullptr;
        for (const RaycastHit& h : all) {
            if (h.rigidbody.Get() == creature) continue;
            nearest = &h;
            break;
        }
        ASSERT_EQ(found, c.hitName != nullptr);
        ASSERT_EQ(nearest != nullptr, found);
        if (!found) continue;
        EXPECT_EQ(hit.node()->name(), c.hitName);
        EXPECT_EQ(hit.node(), nearest->node());
        EXPECT_EQ(hit.distance, nearest->distance);
        EXPECT_EQ(hit.point, nearest->point);
        EXPECT_EQ(hit.normal, nearest->normal);
    }
    // Without a body to leave out, the body's own zone is the first thing in the way.
    RaycastHit hit;
    ASSERT_TRUE(world.RaycastPast(nullptr, {0, 10, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.node()->name(), "head");
    EXPECT_TRUE(world.RayBlockedPast(nullptr, {0, 10, 0}, {0, -1, 0}, 6));
}

TEST_F(QueriesTest, OverlapBoundsGivesTheBoxesOfWhatLiesOnTheMask) {
    using Q = QueryTriggerInteraction;
    std::vector<AxisBox> boxes;
    // Only the water trigger is on the water layer; without triggers there is nothing.
    ASSERT_EQ(world.OverlapBounds({-1, -10, -1}, {1, 10, 1}, boxes, LayerMask::Of(Layers::kWater)),
              1u);
    EXPECT_LE(boxes[0].min.y, 2.0f);
    EXPECT_GE(boxes[0].max.y, 3.0f);
    EXPECT_LT(boxes[0].max.y, 3.2f);  // the trigger's box, margins included
    ASSERT_NE(boxes[0].collider, nullptr);
    EXPECT_EQ(boxes[0].collider->GetNode().name(), "Water");
    EXPECT_EQ(world.OverlapBounds({-1, -10, -1}, {1, 10, 1}, boxes, LayerMask::Of(Layers::kWater),
                                  Q::Ignore),
              0u);
    // A body counts with its whole box when one of its zones is on the mask.
    ASSERT_EQ(world.OverlapBounds({-1, 4, -1}, {1, 10, 1}, boxes, LayerMask::Of(kZoneLayer)), 1u);
    EXPECT_GE(boxes[0].max.x, 3.25f);  // the torso off the column is part of the body's box
    EXPECT_EQ(boxes[0].collider, nullptr);
    // Nothing on the mask within the box.
    EXPECT_EQ(world.OverlapBounds({8, 4, 8}, {9, 10, 9}, boxes), 0u);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(QueriesTest, IgnoredLayerPairsPassThroughEachOther) {
    constexpr int kGhost = 12;
    world.IgnoreLayerCollision(kGhost, Layers::kDefault);
    EXPECT_TRUE(world.GetIgnoreLayerCollision(Layers::kDefault, kGhost));
    Rigidbody& ghost = SphereBody("ghost", {-6, 2, 0}, 0.5f, 1, /*gravity=*/true);
    ghost.GetNode().SetLayer(kGhost);
    Rigidbody& solid = SphereBody("solid", {6, 2, 0}, 0.5f, 1, /*gravity=*/true);
    Step(60);
    EXPECT_LT(ghost.position().y, -2);
    EXPECT_NEAR(solid.position().y, 0.5f, 0.02f);
    // Per zone: a body whose low zone is a ghost rests on its solid zone above it.
    Node& twoZones = scene().CreateNode("two zones");
    twoZones.SetPosition({0, 3, 6});
    Rigidbody& zoned = twoZones.AddComponent<Rigidbody>();
    zoned.SetFreezeRotation(true);
    Node& low = twoZones.CreateChild("low");
    low.SetLayer(kGhost);
    low.SetLocalPosition({0, -1, 0});
    low.AddComponent<SphereCollider>().SetRadius(0.5f);
    twoZones.AddComponent<SphereCollider>().SetRadius(0.5f);
    Step(80);
    EXPECT_NEAR(twoZones.position().y, 0.5f, 0.02f);

    // Collisions come back once the pair is no longer ignored.
    world.IgnoreLayerCollision(kGhost, Layers::kDefault, false);
    ghost.GetNode().SetPosition({-6, 2, 0});
    ghost.SetVelocity(Vec3(0));
    Step(60);
    EXPECT_NEAR(ghost.position().y, 0.5f, 0.02f);
}

}  // namespace
}  // namespace dinosim::physics_test
