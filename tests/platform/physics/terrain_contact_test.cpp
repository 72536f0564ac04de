// Zones against the terrain with our height-grid contacts, judged against Bullet's own
// algorithm on the same height field: the deepest contact's depth and normal at chosen poses,
// and where bodies come to rest on a slope, a ridge and a valley; no tunnelling at speed; a
// zone sunk under the surface comes back out on top.
#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "physics_fixture.h"
#include "platform/physics/height_field_collider.h"
#include "platform/physics/terrain_contact.h"

namespace dinosim::physics_test {
namespace {

using physics_detail::RegisterTerrainContacts;
using physics_detail::TerrainGridShape;

constexpr int kSamples = 33;  // a 32 m square of 1 m cells, centred on the origin
constexpr float kHalf = 16;
constexpr float kCell = 1;

using Ground = std::function<float(float x, float z)>;

// Heights of the ground at world x, z.
const Ground kSlope = [](float x, float) { return 0.36f * x; };  // 20°
const Ground kRidge = [](float x, float) { return 4 - 0.7f * std::abs(x); };
const Ground kValley = [](float x, float) { return 0.7f * std::abs(x); };
const Ground kBumps = [](float x, float z) {
    return 0.8f * std::sin(0.9f * x) * std::cos(0.7f * z) + 0.1f * x;
};

// A bare Bullet world with a height field centred on the origin; with or without our contacts.
class TerrainWorld {
  public:
    TerrainWorld(const Ground& ground, bool ours)
        : dispatcher_(&config_), world_(&dispatcher_, &broadphase_, &solver_, &config_) {
        if (ours) RegisterTerrainContacts(dispatcher_);
        world_.setGravity(btVector3(0, -9.81f, 0));
        heights_.resize(kSamples * kSamples);
        float lo = 1e9f, hi = -1e9f;
        for (int k = 0; k < kSamples; ++k) {
            for (int i = 0; i < kSamples; ++i) {
                const float h = ground(-kHalf + i * kCell, -kHalf + k * kCell);
                heights_[k * kSamples + i] = h;
                lo = std::min(lo, h);
                hi = std::max(hi, h);
            }
        }
        shape_ = std::make_unique<TerrainGridShape>(kSamples, kSamples, heights_.data(), lo, hi);
        shape_->setLocalScaling(btVector3(kCell, 1, kCell));
        terrain_.setCollisionShape(shape_.get());
        terrain_.setWorldTransform(
            btTransform(btQuaternion::getIdentity(), btVector3(0, 0.5f * (lo + hi), 0)));
        terrain_.setFriction(1);
        world_.addCollisionObject(&terrain_);
    }
    ~TerrainWorld() {
        for (auto& b : bodies_) world_.removeRigidBody(b.get());
        world_.removeCollisionObject(&terrain_);
    }

    // A body of `shape` (a zone of a compound when `asZone`, as creatures have them).
    btRigidBody& Add(btCollisionShape& shape, const btTransform& pose, bool asZone = false,
                     float mass = 1) {
        btCollisionShape* use = &shape;
        if (asZone) {
            auto compound = std::make_unique<btCompoundShape>();
            compound->addChildShape(btTransform::getIdentity(), &shape);
            use = compound.get();
            compounds_.push_back(std::move(compound));
        }
        btVector3 inertia(0, 0, 0);
        use->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, use, inertia);
        info.m_startWorldTransform = pose;
        info.m_friction = 1;
        bodies_.push_back(std::make_unique<btRigidBody>(info));
        btRigidBody& body = *bodies_.back();
        body.setActivationState(DISABLE_DEACTIVATION);
        world_.addRigidBody(&body);
        return body;
    }

    struct Point {
        float depth;
        btVector3 normal;  // from the ground toward the body
    };

    // Contact detection alone, from scratch: every point between `body` and the ground.
    std::vector<Point> Contacts(const btRigidBody& body) {
        for (int m = 0; m < dispatcher_.getNumManifolds(); ++m)
            dispatcher_.getManifoldByIndexInternal(m)->clearManifold();
        world_.performDiscreteCollisionDetection();
        std::vector<Point> points;
        for (int m = 0; m < dispatcher_.getNumManifolds(); ++m) {
            const btPersistentManifold* manifold = dispatcher_.getManifoldByIndexInternal(m);
            const bool bodyFirst = manifold->getBody0() == &body;
            if (!bodyFirst && manifold->getBody1() != &body) continue;
            for (int p = 0; p < manifold->getNumContacts(); ++p) {
                const btManifoldPoint& pt = manifold->getContactPoint(p);
                points.push_back(
                    {pt.getDistance(), bodyFirst ? pt.m_normalWorldOnB : -pt.m_normalWorldOnB});
            }
        }
        return points;
    }

    bool Deepest(const btRigidBody& body, float& depth, btVector3& normal) {
        depth = 1e9f;
        for (const Point& p : Contacts(body)) {
            if (p.depth < depth) {
                depth = p.depth;
                normal = p.normal;
            }
        }
        return depth < 1e9f;
    }

    // Moves `body` up or down from `pose` until the deepest contact is `depth`; false if no
    // height gives it.
    bool PlaceAtDepth(btRigidBody& body, btTransform pose, float depth) {
        float lo = -1.5f, hi = 1.5f;  // offsets: lo deeper than asked, hi shallower
        const float base = pose.getOrigin().y();
        for (int i = 0; i < 40; ++i) {
            const float mid = 0.5f * (lo + hi);
            pose.getOrigin().setY(base + mid);
            body.setWorldTransform(pose);
            float d;
            btVector3 n;
            (Deepest(body, d, n) && d < depth ? lo : hi) = mid;
        }
        pose.getOrigin().setY(base + hi);
        body.setWorldTransform(pose);
        float d;
        btVector3 n;
        return Deepest(body, d, n) && std::abs(d - depth) < 1e-3f;
    }

    void Step(int steps) {
        for (int i = 0; i < steps; ++i) world_.stepSimulation(1.f / 50, 0, 1.f / 50);
    }

  private:
    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_;
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_;
    std::vector<float> heights_;
    std::unique_ptr<TerrainGridShape> shape_;
    btCollisionObject terrain_;
    std::vector<std::unique_ptr<btCompoundShape>> compounds_;
    std::vector<std::unique_ptr<btRigidBody>> bodies_;
};

btTransform Pose(const btVector3& at, const btQuaternion& turn = btQuaternion::getIdentity()) {
    return btTransform(turn, at);
}

struct ShapeCase {
    const char* name;
    std::function<std::unique_ptr<btCollisionShape>()> make;
};

const ShapeCase kShapes[] = {
    {"sphere", [] { return std::make_unique<btSphereShape>(0.5f); }},
    {"capsule", [] { return std::make_unique<btCapsuleShapeZ>(0.3f, 1.4f); }},
    {"box", [] { return std::make_unique<btBoxShape>(btVector3(0.4f, 0.3f, 0.7f)); }},
};

struct PoseCase {
    const char* name;
    const Ground* ground;
    btVector3 at;
    btQuaternion turn;
};

// Places over faces, edges and crests; each shape is set at heights where Bullet's deepest
// contact is 15 cm, 3 cm and half a centimetre in.
const PoseCase kPoses[] = {
    {"slope", &kSlope, {2.3f, 0.36f * 2.3f, 1.6f}, btQuaternion::getIdentity()},
    {"slope, tilted",
     &kSlope,
     {-3.4f, -0.36f * 3.4f, 0.2f},
     btQuaternion(btVector3(1, 0.3f, 0).normalized(), 0.6f)},
    {"ridge crest, across", &kRidge, {0.1f, 4, 0.5f}, btQuaternion(btVector3(0, 1, 0), 1.5708f)},
    {"ridge crest, along", &kRidge, {0.02f, 4, 0.5f}, btQuaternion::getIdentity()},
    {"ridge side", &kRidge, {1.7f, 4 - 0.7f * 1.7f, -2.2f}, btQuaternion(btVector3(0, 1, 0), 0.9f)},
    {"valley floor", &kValley, {0.05f, 0, 3.1f}, btQuaternion(btVector3(0, 1, 0), 0.4f)},
    {"bumps",
     &kBumps,
     {4.4f, kBumps(4.4f, 2.5f), 2.5f},
     btQuaternion(btVector3(0.2f, 1, 0.4f).normalized(), 1.1f)},
};

// Where a zone touches the ground, our deepest contact is as deep as Bullet's within a few
// millimetres, and one of ours is Bullet's deepest: as deep, the normal within five degrees
// (GJK's normal for a capsule lying nearly flat on a face is off by up to ~4°, ours is the
// face's; on a curved ground two triangles may tie for the deepest). A box lying on a face may
// take either the face's normal or its own, as deep: for boxes only the depth is compared. On
// its own and as a compound's zone.
TEST(TerrainContact, DeepestContactMatchesBullets) {
    for (const ShapeCase& shapeCase : kShapes) {
        for (const PoseCase& pose : kPoses) {
            for (const float depth : {-0.15f, -0.03f, -0.005f}) {
                for (const bool asZone : {false, true}) {
                    SCOPED_TRACE(std::string(shapeCase.name) + " / " + pose.name + " / depth " +
                                 std::to_string(depth) + (asZone ? " / zone" : ""));
                    auto shapeA = shapeCase.make(), shapeB = shapeCase.make();
                    const bool box = shapeA->getShapeType() == BOX_SHAPE_PROXYTYPE;
                    TerrainWorld bullet(*pose.ground, false), ours(*pose.ground, true);
                    btRigidBody& a = bullet.Add(*shapeA, Pose(pose.at, pose.turn), asZone);
                    ASSERT_TRUE(bullet.PlaceAtDepth(a, Pose(pose.at, pose.turn), depth));
                    btRigidBody& b = ours.Add(*shapeB, a.getWorldTransform(), asZone);
                    float depthA = 0, depthB = 0;
                    btVector3 normalA(0, 0, 0), normalB(0, 0, 0);
                    ASSERT_TRUE(bullet.Deepest(a, depthA, normalA));
                    ASSERT_TRUE(ours.Deepest(b, depthB, normalB));
                    // A box sunk deep into a bump: ours takes the ground for solid, Bullet may
                    // find a shallower way out of one triangle sideways.
                    const bool deepBox = box && depth < -0.1f;
                    if (deepBox) {
                        EXPECT_LE(depthB, depthA + 0.003f);
                    } else {
                        EXPECT_NEAR(depthB, depthA, 0.003f);
                    }
                    bool matched = deepBox;
                    for (const auto& p : ours.Contacts(b)) {
                        matched |= std::abs(p.depth - depthA) < 0.003f &&
                                   (box || p.normal.dot(normalA) > std::cos(0.09f));
                        EXPECT_GT(p.normal.y(), 0) << "the ground pushes zones out, never down";
                    }
                    EXPECT_TRUE(matched) << "Bullet's deepest normal " << normalA.x() << " "
                                         << normalA.y() << " " << normalA.z();
                }
            }
        }
    }
}

struct RestCase {
    const char* name;
    const Ground* ground;
    btVector3 dropAt;
    btQuaternion turn;
};

// Bodies dropped from half a metre come to rest where Bullet's algorithm puts them. Rotation
// is held (a creature's body carries itself upright) so that what is compared is the support.
TEST(TerrainContact, BodiesComeToRestWhereBulletsDo) {
    const btQuaternion across(btVector3(0, 1, 0), 1.5708f);  // a capsule's axis along x
    const RestCase cases[] = {
        {"slope", &kSlope, {1.3f, 1.5f, 0.4f}, btQuaternion::getIdentity()},
        {"slope, across", &kSlope, {-2.2f, 0.2f, 2.6f}, across},
        {"ridge, across the crest", &kRidge, {0, 5.2f, 1.3f}, across},
        {"ridge, along the crest", &kRidge, {0, 5.2f, -0.7f}, btQuaternion::getIdentity()},
        {"valley, across", &kValley, {0, 1.2f, 0.8f}, across},
        {"bumps", &kBumps, {-3.1f, kBumps(-3.1f, 4.2f) + 1.2f, 4.2f}, across},
    };
    for (const ShapeCase& shapeCase : kShapes) {
        for (const RestCase& c : cases) {
            SCOPED_TRACE(std::string(shapeCase.name) + " / " + c.name);
            auto shapeA = shapeCase.make(), shapeB = shapeCase.make();
            TerrainWorld bullet(*c.ground, false), ours(*c.ground, true);
            btRigidBody& a = bullet.Add(*shapeA, Pose(c.dropAt, c.turn), true);
            btRigidBody& b = ours.Add(*shapeB, Pose(c.dropAt, c.turn), true);
            for (btRigidBody* body : {&a, &b}) body->setAngularFactor(0);
            bullet.Step(150);
            ours.Step(150);
            const btVector3 pa = a.getWorldTransform().getOrigin();
            const btVector3 pb = b.getWorldTransform().getOrigin();
            EXPECT_NEAR(pb.y(), pa.y(), 0.01f);
            // Across a wedge the contacts of the triangles' edges nudge either body a few
            // centimetres along the valley.
            EXPECT_NEAR(pb.x(), pa.x(), 0.05f);
            EXPECT_NEAR(pb.z(), pa.z(), 0.05f);
            EXPECT_LT(b.getLinearVelocity().length(), 0.05f);
        }
    }
}

// A zone thrown along and into the slope at a running creature's speed stays on top of the
// ground every step, and one that starts with its centre under the surface is pushed out on
// top (Bullet's two-sided triangles push it further down).
TEST(TerrainContact, NoTunnellingAndSunkZonesComeBackOut) {
    for (const ShapeCase& shapeCase : kShapes) {
        SCOPED_TRACE(shapeCase.name);
        auto shape = shapeCase.make();
        TerrainWorld world(kBumps, true);
        btRigidBody& runner = world.Add(*shape, Pose({-12, kBumps(-12, 0) + 0.8f, 0}), true, 60);
        runner.setAngularFactor(0);
        runner.setLinearVelocity(btVector3(14, -6, 2));
        for (int i = 0; i < 100; ++i) {
            world.Step(1);
            const btVector3 p = runner.getWorldTransform().getOrigin();
            if (std::abs(p.x()) > kHalf - 1 || std::abs(p.z()) > kHalf - 1) break;
            ASSERT_GT(p.y(), kBumps(p.x(), p.z()) - 0.05f) << "step " << i;
        }

        auto sunkShape = shapeCase.make();
        btRigidBody& sunk = world.Add(*sunkShape, Pose({5.5f, kBumps(5.5f, -6) - 0.2f, -6}), true);
        sunk.setAngularFactor(0);
        world.Step(100);
        const btVector3 p = sunk.getWorldTransform().getOrigin();
        EXPECT_GT(p.y(), kBumps(p.x(), p.z()) + 0.15f);
    }
}

// Through the engine: a creature-like body whose zones are a sphere and a capsule comes to
// rest on a height-field collider, and its contacts name the zones as before.
using TerrainContactWorld = PhysicsFixture;

TEST_F(TerrainContactWorld, ZonesRestOnAHeightFieldCollider) {
    auto heights = std::make_shared<std::vector<float>>(kSamples * kSamples);
    for (int k = 0; k < kSamples; ++k) {
        for (int i = 0; i < kSamples; ++i) (*heights)[k * kSamples + i] = 2 + 0.25f * i;
    }
    Node& ground = scene().CreateNode("ground");
    ground.SetPosition({-kHalf, 0, -kHalf});
    ground.AddComponent<HeightFieldCollider>().SetHeights(heights, kSamples, kSamples,
                                                          {2 * kHalf, 2 * kHalf});
    Node& root = scene().CreateNode("body");
    root.SetPosition({0.2f, 2 + 0.25f * kHalf + 1.5f, 0.3f});
    Node& foot = scene().CreateNode("foot");
    foot.SetParent(&root, false);
    foot.SetLocalPosition({0, -0.5f, 0.8f});
    foot.AddComponent<SphereCollider>().SetRadius(0.3f);
    Node& leg = scene().CreateNode("leg");
    leg.SetParent(&root, false);
    leg.SetLocalPosition({0, -0.4f, -0.8f});
    auto& capsule = leg.AddComponent<CapsuleCollider>();
    capsule.SetDirection(0);
    capsule.SetRadius(0.25f);
    capsule.SetHeight(1.2f);
    auto& recorder = root.AddComponent<Recorder>();
    Rigidbody& body = root.AddComponent<Rigidbody>();
    body.SetUseGravity(true);
    body.SetConstraints(RigidbodyConstraints::FreezeRotation);
    Step(150);
    // A 14° slope, under the friction the default materials give.
    const float surface = 2 + 0.25f * (root.position().x + kHalf);
    const float cosSlope = 1 / std::sqrt(1 + 0.25f * 0.25f);
    // Resting on its lowest zone: the foot ball (0.5 m below the root, radius 0.3).
    EXPECT_NEAR(root.position().y, surface + 0.5f + 0.3f / cosSlope, 0.01f);
    EXPECT_LT(glm::length(body.velocity()), 0.05f);
    EXPECT_THAT(recorder.log, ::testing::Contains("CollisionStay foot>ground"));
}

}  // namespace
}  // namespace dinosim::physics_test
