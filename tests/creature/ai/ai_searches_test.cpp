// The AI's searches: prey, threats, friends, authored targets, water and path points, and the
// grid that hands the creature scans their candidates.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "creature/ai/ai_world.h"
#include "creature/ai/creature_grid.h"
#include "platform/core/layers.h"
#include "platform/core/random.h"
#include "platform/physics/box_collider.h"
#include "platform/terrain/terrain.h"
#include "platform/terrain/terrain_data.h"
#include "platform/terrain/water_surface.h"

namespace dinosim {
namespace {

using testing::AIWorld;
using testing::BareCreature;
using testing::CentreOf;
using testing::Kind;

const Kind kHunter{"Carn", false, 2, 1};

struct Candidate {
    Kind kind;
    float x;
    bool inWater = false;
};

TEST(FindPrey, WhoIsHunted) {
    struct Case {
        const char* name;
        float food;
        std::vector<Candidate> candidates;
        int expected;  // index into candidates, −1: nobody
    };
    const Kind bigHerb{"Tric", true, 7};
    const Kind smallHerb{"Galli", true, 5};
    const Kind rival{"Dilo", false, 2.9f};
    const Kind smallRival{"Rap", false, 2.5f};
    const Kind own{"Carn", false, 2};
    const Case cases[] = {
        {"a herbivore under three times its size wins at once",
         50,
         {{bigHerb, 10}, {smallHerb, 20}, {smallRival, 30}},
         1},
        {"a later smaller carnivore of another kind overrides",
         50,
         {{rival, 10}, {smallRival, 20}},
         1},
        {"a starving hunter takes its own kind when nothing else qualifies", 0, {{own, 10}}, 0},
        {"but not when it is not starving", 50, {{own, 10}, {bigHerb, 20}}, -1},
        {"proper prey beats the starving choice, in either order",
         0,
         {{own, 10}, {smallRival, 20}, {bigHerb, 30}},
         1},
        {"proper prey beats the starving choice (prey first)", 0, {{smallRival, 10}, {own, 20}}, 0},
        {"prey in the water is out of a walker's reach", 50, {{smallHerb, 10, true}}, -1},
        {"prey beyond 200 is not seen", 50, {{smallHerb, 210}}, -1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        AIWorld w;
        BareCreature& hunter = w.Add({0, 0, 0}, kHunter);
        std::vector<BareCreature*> cs;
        for (const Candidate& c : k.candidates) cs.push_back(&w.Add({c.x, 0, 0}, c.kind));
        w.Begin();
        for (std::size_t i = 0; i < cs.size(); ++i) cs[i]->isInWater = k.candidates[i].inWater;
        hunter.food = k.food;
        const bool found = hunter.FindPrey();
        EXPECT_EQ(found, k.expected >= 0);
        if (k.expected >= 0) {
            BareCreature& prey = *cs[k.expected];
            EXPECT_EQ(hunter.behavior, "ToHunt");
            EXPECT_EQ(hunter.objTGT.Get(), &prey.GetNode());
            EXPECT_EQ(hunter.posTGT, CentreOf(prey));
        }
    }
}

TEST(FindEnemy, FightOrFlight) {
    struct Case {
        const char* name;
        Kind self, threat;
        const char* threatBehavior;
        bool threatTargetsSelf;
        bool selfCanAttack;
        float selfHealth;
        const char* expected;  // nullptr: no reaction
        float count;           // behaviorCount afterwards
    };
    const Kind herb{"Tric", true, 2, 1};
    const Kind carn{"Carn", false, 2, 2};
    const Kind smallCarn{"Carn", false, 1, 1};
    const Kind bigHerb{"Brach", true, 8, 4};
    const Case cases[] = {
        {"armed healthy herbivore singled out fights", herb, carn, "Hunt", true, true, 30, "Battle",
         1000},
        {"at 25 health it flees", herb, carn, "Hunt", true, true, 25, "ToFlee", 1000},
        {"an unarmed one flees", herb, carn, "Hunt", true, false, 100, "ToFlee", 1000},
        {"a herbivore flees any hunting carnivore", herb, carn, "ToHunt", false, true, 100,
         "ToFlee", 1000},
        {"a carnivore that only walks is no threat", herb, carn, "ToPath", true, true, 100, nullptr,
         7},
        {"one of the own kind hunting another is ignored", carn, carn, "Hunt", false, true, 100,
         nullptr, 7},
        {"one of the own kind hunting this one is fought", carn, carn, "Hunt", true, true, 100,
         "Battle", 7},
        {"a much larger carnivore is fled", smallCarn, carn, "Battle", true, true, 100, "ToFlee",
         7},
        {"a huge herbivore fighting this carnivore is fled", smallCarn, bigHerb, "Battle", true,
         true, 100, "ToFlee", 1000},
        {"a smaller herbivore fighting this carnivore is fought back", carn, herb, "Battle", true,
         true, 100, "Battle", 1000},
        {"two herbivores leave each other alone", herb, herb, "Battle", true, true, 100, nullptr,
         7},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        AIWorld w;
        BareCreature& self = w.Add({0, 0, 0}, k.self);
        BareCreature& threat = w.Add({0, 0, 20}, k.threat);
        w.Begin();
        self.loop = 0;
        self.behaviorCount = 7;
        self.canAttack = k.selfCanAttack;
        self.health = k.selfHealth;
        threat.behavior = k.threatBehavior;
        if (k.threatTargetsSelf) threat.objTGT = self.GetNode().Self();
        EXPECT_EQ(self.FindEnemy(), k.expected != nullptr);
        EXPECT_EQ(self.behavior, k.expected ? k.expected : "ToPath");
        EXPECT_EQ(self.behaviorCount, k.count);
        if (k.expected) {
            EXPECT_EQ(self.objTGT.Get(), &threat.GetNode());
        }
    }
}

TEST(FindEnemy, ScansOnlyOnItsStepAndNotWhileBusy) {
    AIWorld w;
    BareCreature& self = w.Add({0, 0, 0}, {"Tric", true});
    BareCreature& threat = w.Add({0, 0, 20}, kHunter);
    BareCreature& far = w.Add({0, 0, 80}, kHunter);
    w.Begin();
    threat.behavior = far.behavior = "Hunt";
    self.loop = 3;
    EXPECT_FALSE(self.FindEnemy());
    self.loop = 0;
    self.behavior = "ToFlee";
    EXPECT_FALSE(self.FindEnemy());
    threat.isDead = true;
    self.behavior = "Food";
    EXPECT_FALSE(self.FindEnemy());  // the dead one is no threat, the other beyond 50
}

TEST(FindFriend, JoinsItsOwnKindInItsMedium) {
    struct Case {
        const char* name;
        bool canSwim, canWalk;
        float distance;
        bool friendInWater, friendDead;
        const char* friendBehavior;
        const char* expected;
    };
    const Case cases[] = {
        {"a walker herds with a friend on land", false, true, 30, false, false, "ToPath", "ToHerd"},
        {"an amphibian herds with a friend on land", true, true, 30, false, false, "ToPath",
         "ToHerd"},
        {"a walker ignores a friend in the water", false, true, 30, true, false, "ToPath", nullptr},
        {"a swimmer meets friends in the water", true, false, 30, true, false, "ToPath", "ToHerd"},
        {"a friend closer than 25 body widths is left alone", false, true, 20, false, false,
         "ToPath", nullptr},
        {"a dead friend is no friend", false, true, 30, false, true, "ToPath", nullptr},
        {"a thirsty creature joins a friend at the water", false, true, 30, false, false, "Water",
         "ToWater"},
        {"and one hunting a third creature", false, true, 30, false, false, "ToHunt", "ToHunt"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        AIWorld w;
        BareCreature& self = w.Add({0, 0, 0});
        BareCreature& mate = w.Add({0, 0, k.distance});
        BareCreature& prey = w.Add({40, 0, 0}, {"Galli"});
        w.Begin();
        self.canSwim = k.canSwim;
        self.canWalk = k.canWalk;
        self.water = 50;
        mate.isInWater = k.friendInWater;
        mate.isDead = k.friendDead;
        mate.behavior = k.friendBehavior;
        mate.objTGT = prey.GetNode().Self();
        mate.posTGT = {1, 2, 3};
        EXPECT_EQ(self.FindFriend(), k.expected != nullptr);
        if (!k.expected) {
            EXPECT_EQ(self.posTGT, Vec3(0));
            continue;
        }
        EXPECT_EQ(self.behavior, k.expected);
        if (std::string(k.expected) == "ToHerd") {
            EXPECT_EQ(self.objTGT.Get(), &mate.GetNode());
            EXPECT_EQ(self.posTGT, CentreOf(mate));
        } else {
            EXPECT_EQ(self.posTGT, Vec3(1, 2, 3));
        }
    }
}

TEST(FindCustomTarget, EnemiesAndFriendsOfItsOwn) {
    struct Case {
        const char* name;
        TargetTypes type;
        int maxRange;
        float distance;
        bool canAttack;
        const char* expected;  // nullptr: nothing found
    };
    const Case cases[] = {
        {"an armed creature goes after a far enemy", TargetTypes::Enemy, 0, 500, true, "ToTarget"},
        {"and fights a near one", TargetTypes::Enemy, 0, 30, true, "Battle"},
        {"an enemy beyond its own range is not considered", TargetTypes::Enemy, 100, 500, true,
         nullptr},
        {"a harmless creature ignores a far enemy", TargetTypes::Enemy, 0, 500, false, nullptr},
        {"and flees a near one", TargetTypes::Enemy, 0, 30, false, "ToFlee"},
        {"a friend is approached", TargetTypes::Friend, 0, 30, true, "ToFriend"},
        {"but not when already close", TargetTypes::Friend, 0, 8, true, nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        AIWorld w;
        BareCreature& self = w.Add({0, 0, 0});
        w.Begin();
        Node& gone = w.engine.activeScene().CreateNode("gone");
        Node& target = w.engine.activeScene().CreateNode("target");
        target.SetPosition({0, 0, k.distance});
        self.targetEditor = {{gone.Self(), TargetTypes::Enemy, 0},
                             {target.Self(), k.type, k.maxRange}};
        gone.Destroy();
        w.Steps(1);
        self.loop = 0;
        self.canAttack = k.canAttack;
        EXPECT_EQ(self.FindCustomTarget(), k.expected != nullptr);
        EXPECT_EQ(self.targetEditor.size(), 1u);  // the destroyed entry is gone for good
        if (k.expected) {
            EXPECT_EQ(self.behavior, k.expected);
            EXPECT_EQ(self.objTGT.Get(), &target);
        }
        self.loop = 1;
        EXPECT_TRUE(self.FindCustomTarget());  // between scans it answers at once
    }
}

TEST(FindWater, NearestShallowWaterOutwardDeepWaterRejected) {
    AIWorld w;
    BareCreature& c = w.Add({0, 1, 0}, {"Herb", true, 2});
    BareCreature& giant = w.Add({0, 1, 300}, {"Herb", true, 250});
    w.Floor(-100, 3, 0);
    w.Floor(3, 10, -3);  // deep water over this stretch
    w.Floor(10, 100, 0);
    w.Floor(3, 100, 0.5f, Layers::kWater, true);  // the surface, half a unit above the floor
    w.Begin();
    ASSERT_TRUE(c.FindWater());
    EXPECT_EQ(c.behavior, "ToWater");
    EXPECT_NEAR(c.posTGT.y, 0.5f, 0.1f);  // (contact margins)
    EXPECT_GE(c.posTGT.x, 9.99f);         // past the deep stretch
    EXPECT_FALSE(giant.FindWater());
    EXPECT_EQ(giant.posTGT, Vec3(0));
}

// On an island the sea's volume runs on under the land: from a hill only a pond whose surface
// stands above its floor is water to drink, and where there is none the sea under the ground is
// never seen through it.
TEST(FindWater, OnATerrainOnlyWaterAboveTheGroundCounts) {
    for (const bool pond : {true, false}) {
        SCOPED_TRACE(pond ? "a pond on the hill" : "the hill alone");
        AIWorld w;
        BareCreature& c = w.Add({0.9f, 10, 0}, {"Herb", true, 2});
        Node& ground = w.engine.activeScene().CreateNode("Terrain");
        ground.SetPosition({-100, 0, -100});
        auto& terrain = ground.AddComponent<Terrain>();
        auto data = std::make_shared<TerrainData>(33, Vec3(200, 20, 200));  // 6.25 m cells
        for (int z = 0; z < 33; ++z) {
            for (int x = 0; x < 33; ++x) {
                const bool inPond = pond && x >= 20 && x <= 23 && z >= 14 && z <= 18;
                data->SetHeight(x, z, inPond ? 4.0f : 10.0f);
            }
        }
        terrain.SetTerrainData(data);
        terrain.SyncCollider();
        w.manager->t = &terrain;
        Node& sea = w.engine.activeScene().CreateNode("sea");
        sea.SetLayer(Layers::kWater);
        sea.SetPosition({0, 0, 0});
        auto& volume = sea.AddComponent<BoxCollider>();
        volume.SetSize({400, 10, 400});
        volume.SetTrigger(true);
        sea.AddComponent<WaterSurface>().SetSurfaceHeight(5);
        w.Begin();
        ASSERT_EQ(c.FindWater(), pond);
        if (!pond) continue;
        // The pond's rim slopes from x = 18.75 (10 m) to 25 (4 m) and meets the surface at
        // x = 23.75: the 24 m ring finds water over it, though the rim's cells rise above the
        // sea's box everywhere (the floor of the pond itself lies beyond the ring).
        EXPECT_NEAR(c.posTGT.y, 5, 0.1f);
        EXPECT_LT(c.posTGT.x, 25);
        EXPECT_NEAR(glm::length(Vec2(c.posTGT.x - 0.9f, c.posTGT.z)), 24, 0.01f);
    }
}

// Over deep water only something solid just under the surface makes a place to drink: a rock
// there is found on the first ring that reaches it; without it the sea has no such place, over
// the sea floor's grid (out to 20 m) or past its edge.
TEST(FindWater, OverDeepWaterARockUnderTheSurfaceCounts) {
    for (const bool rock : {true, false}) {
        SCOPED_TRACE(rock ? "a rock under the surface" : "open water");
        AIWorld w;
        BareCreature& c = w.Add({0, 11, 0}, {"Herb", true, 2});
        w.Floor(-3, 3, 11).GetComponent<BoxCollider>()->SetSize({6, 10, 6});  // a pier
        Node& ground = w.engine.activeScene().CreateNode("Terrain");
        ground.SetPosition({-20, 0, -20});
        auto& terrain = ground.AddComponent<Terrain>();
        terrain.SetTerrainData(std::make_shared<TerrainData>(9, Vec3(40, 20, 40)));
        terrain.SyncCollider();
        w.manager->t = &terrain;
        Node& sea = w.engine.activeScene().CreateNode("sea");
        sea.SetLayer(Layers::kWater);
        sea.SetPosition({0, 5, 0});
        auto& volume = sea.AddComponent<BoxCollider>();
        volume.SetSize({400, 10, 400});  // 10 m deep over the sea floor
        volume.SetTrigger(true);
        sea.AddComponent<WaterSurface>().SetSurfaceHeight(10);
        if (rock) {
            Node& stone = w.engine.activeScene().CreateNode("rock");
            stone.SetPosition({30, 8.5f, 0});
            stone.AddComponent<BoxCollider>().SetSize({6, 2, 6});  // top half a unit under
        }
        w.Begin();
        ASSERT_EQ(c.FindWater(), rock);
        if (!rock) continue;
        EXPECT_NEAR(c.posTGT.x, 28, 0.01f);
        EXPECT_NEAR(c.posTGT.y, 10, 0.1f);
        EXPECT_NEAR(c.posTGT.z, 0, 0.01f);
    }
}

TEST(FindPath, WalkersPickDryGroundAndNotWater) {
    AIWorld w;
    BareCreature& walker = w.Add({0, 1, 0});
    BareCreature& wader = w.Add({0, 1, 300});
    w.Floor(-100, 100, 0);
    Node& sea = w.Floor(-100, 100, 0.5f, Layers::kWater, true);
    sea.SetPosition(sea.position() + Vec3(0, 0, 300));
    sea.GetComponent<BoxCollider>()->SetSize({200, 10, 200});
    w.Begin();
    ASSERT_TRUE(walker.FindPath(false));
    EXPECT_NEAR(walker.posTGT.y, 0, 0.1f);  // (contact margins)
    EXPECT_EQ(walker.angleAdd, 0);
    const float d = glm::distance(walker.posTGT, walker.GetNode().position());
    EXPECT_GE(d, 4 - 1.01f);
    EXPECT_LE(d, 10 + 1.01f);
    // A point in the water is no place for a non-swimmer: the search widens.
    EXPECT_FALSE(wader.FindPath(false));
    EXPECT_EQ(wader.posTGT, Vec3(0));
    EXPECT_EQ(wader.angleAdd, 5);
}

TEST(FindPath, SwimmerUnderWaterFailsAboveTheSurfaceOrOutOfTheWaterAndTheSpreadStartsOver) {
    AIWorld w;
    BareCreature& fish = w.Add({0, -20, 0});
    Node& lake = w.engine.activeScene().CreateNode("lake");
    lake.SetLayer(Layers::kWater);
    lake.SetPosition({0, -20, 0});
    auto& volume = lake.AddComponent<BoxCollider>();
    volume.SetSize(Vec3(100));
    volume.SetTrigger(true);
    WaterSurface& surface = lake.AddComponent<WaterSurface>();
    surface.SetSurfaceHeight(0);
    w.Begin();
    fish.canWalk = false;
    fish.canSwim = true;
    fish.isInWater = true;
    fish.waterY = -1000;  // every candidate lies above this surface
    fish.posTGT = {1, 1, 1};
    for (int i = 0; i < 73; ++i) EXPECT_FALSE(fish.FindPath(true));
    EXPECT_EQ(fish.angleAdd, 365);
    EXPECT_EQ(fish.posTGT, Vec3(1, 1, 1));  // fleeing keeps the old point
    fish.waterY = 1000;                     // now any candidate would do
    EXPECT_FALSE(fish.FindPath(false));
    EXPECT_EQ(fish.angleAdd, 0);
    EXPECT_EQ(fish.posTGT, Vec3(0));
    EXPECT_TRUE(fish.FindPath(false));
    // Below the surface of the water it is in, but beyond the lake's shore (a lake above the
    // land beside it), or above the surface of the water volume found there.
    lake.SetPosition({500, -20, 0});
    w.Steps(1);
    for (int i = 0; i < 20; ++i) EXPECT_FALSE(fish.FindPath(false));
    lake.SetPosition({0, -20, 0});
    surface.SetSurfaceHeight(-60);
    w.Steps(1);
    for (int i = 0; i < 20; ++i) EXPECT_FALSE(fish.FindPath(false));
    // Leaping out of the water (neither in it nor at its surface), its points still lie under
    // the surface, not in the air over the shore.
    fish.isInWater = fish.isOnWater = false;
    for (int i = 0; i < 20; ++i) EXPECT_FALSE(fish.FindPath(false));
    surface.SetSurfaceHeight(1000);
    EXPECT_TRUE(fish.FindPath(false) || fish.FindPath(false) || fish.FindPath(false));
}

// A swimmer just above the seabed never heads for a point inside it (it would drive itself into
// the ground), though points on the ground may read a little into it.
TEST(FindPath, ASwimmersPointLiesAboveTheSeabed) {
    AIWorld w;
    BareCreature& fish = w.Add({0, 0.3f, 0});
    Node& ground = w.engine.activeScene().CreateNode("Terrain");
    ground.SetPosition({-100, 0, -100});
    auto& terrain = ground.AddComponent<Terrain>();
    terrain.SetTerrainData(std::make_shared<TerrainData>(33, Vec3(200, 20, 200)));
    w.manager->t = &terrain;
    Node& lake = w.engine.activeScene().CreateNode("lake");
    lake.SetLayer(Layers::kWater);
    auto& volume = lake.AddComponent<BoxCollider>();
    volume.SetSize({200, 40, 200});
    volume.SetTrigger(true);
    lake.AddComponent<WaterSurface>().SetSurfaceHeight(20);
    w.Begin();
    fish.canWalk = false;
    fish.canSwim = true;
    fish.isInWater = true;
    fish.waterY = 20;
    int found = 0;
    for (int i = 0; i < 500; ++i) {
        if (!fish.FindPath(false)) continue;
        ++found;
        ASSERT_GE(fish.posTGT.y, 0) << "inside the seabed";
    }
    EXPECT_GT(found, 100);
}

// A creature that momentum, a chase or a swerve carried past the margin along the terrain's
// edge, or off the terrain altogether, finds points back inside the margin.
TEST(FindPath, PastTheEdgeThePointsLeadBackInside) {
    AIWorld w;
    BareCreature& fish = w.Add({0, 10, 0});
    Node& ground = w.engine.activeScene().CreateNode("Terrain");
    ground.SetPosition({-100, 0, -100});
    auto& terrain = ground.AddComponent<Terrain>();
    terrain.SetTerrainData(std::make_shared<TerrainData>(33, Vec3(200, 20, 200)));
    w.manager->t = &terrain;
    Node& sea = w.engine.activeScene().CreateNode("sea");
    sea.SetLayer(Layers::kWater);
    auto& volume = sea.AddComponent<BoxCollider>();
    volume.SetSize({800, 40, 800});
    volume.SetTrigger(true);
    sea.AddComponent<WaterSurface>().SetSurfaceHeight(20);
    w.Begin();
    fish.canWalk = false;
    fish.canSwim = true;
    fish.isInWater = true;
    fish.waterY = 20;
    constexpr float kInside = 100 - 25;  // the terrain's half width less the margin
    for (const Vec3 at : {Vec3(85, 10, 0), Vec3(140, 10, -130), Vec3(-250, 10, 30)}) {
        SCOPED_TRACE(::testing::Message() << at.x << ", " << at.z);
        fish.GetNode().SetPosition(at);
        w.Steps(1);
        int found = 0;
        for (int i = 0; i < 200; ++i) {
            if (!fish.FindPath(false)) continue;
            ++found;
            ASSERT_LE(std::abs(fish.posTGT.x), kInside);
            ASSERT_LE(std::abs(fish.posTGT.z), kInside);
        }
        EXPECT_GT(found, 20);
    }
}

TEST(CreatureGrid, SameWinnersAsWalkingTheRegistry) {
    AIWorld w;
    Random::InitState(11);
    const char* kinds[] = {"Carn", "Rap", "Galli", "Tric"};
    for (int i = 0; i < 300; ++i) {
        const int k = Random::Range(0, 4);
        w.Add({Random::Range(-600.0f, 600.0f), 0, Random::Range(-600.0f, 600.0f)},
              {kinds[k], k >= 2, Random::Range(0.5f, 4.0f), Random::Range(0.2f, 2.0f)});
    }
    w.Begin();
    std::vector<std::string> start;
    for (BareCreature* c : w.all) {
        start.push_back(Random::Range(0, 3) == 0 ? "Hunt" : "ToPath");
        c->isDead = Random::Range(0, 10) == 0;
    }
    CreatureGrid& grid = CreatureGrid::For(*w.manager);
    auto winners = [&](bool useGrid) {
        grid.useGrid = useGrid;
        grid.MarkDirty();
        std::vector<const Node*> found;
        for (std::size_t i = 0; i < w.all.size(); ++i) {
            w.all[i]->behavior = start[i];
            w.all[i]->objTGT.Reset();
            w.all[i]->posTGT = Vec3(0);
        }
        for (BareCreature* c : w.all) {
            c->objTGT.Reset();
            c->food = 0;
            c->loop = 0;
            c->FindPrey();
            found.push_back(c->objTGT.Get());
            c->FindFriend();
            found.push_back(c->objTGT.Get());
            c->FindFood();
            found.push_back(c->objTGT.Get());
        }
        return found;
    };
    const auto walked = winners(false);
    EXPECT_EQ(winners(true), walked);
    EXPECT_GT(std::count(walked.begin(), walked.end(), nullptr), 0);
    EXPECT_LT(std::count(walked.begin(), walked.end(), nullptr), long(walked.size()));
}

}  // namespace
}  // namespace dinosim
