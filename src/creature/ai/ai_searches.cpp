// The AI's target searches: water, food, prey, friends, threats and authored targets. Each looks
// at the world and, when it finds something, writes the goal (`behavior`, `posTGT`, usually
// `objTGT`). Searches over other creatures go through the manager's CreatureGrid, which hands
// them the creatures in range in registry order, so the first (or last) match is the one a walk
// of the whole registry would find.
#include <algorithm>
#include <cmath>

#include "creature/ai/ai_sight.h"
#include "creature/ai/behavior_names.h"
#include "creature/ai/creature_grid.h"
#include "creature/creature.h"
#include "creature/manager.h"
#include "platform/core/node.h"
#include "platform/math/math.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/height_field_collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/terrain/terrain.h"

namespace dinosim {

namespace {

namespace B = behaviors;

constexpr float kNeedThreshold = 75;  // food and water: a friend's meal or drink tempts below it
constexpr float kHealthToFight = 25;  // a herbivore stands its ground only above it
constexpr float kBrowserWithers = 8;  // taller herbivores browse trees, smaller ones graze
constexpr float kBrowseReach = 50;

// The creatures registered with this creature's manager within `radius` of it, in registry
// order (a superset; callers test the distance). Empty without a manager.
const std::vector<Creature*>& CreaturesNear(Creature& self, float radius) {
    static const std::vector<Creature*> none;
    Manager* manager = self.main.Get();
    if (!manager) return none;
    return CreatureGrid::For(*manager).Near(self.GetNode().position(), radius);
}

Vec3 CentreOf(const Creature& c) {
    const Rigidbody* rb = c.body.Get();
    return rb ? rb->worldCenterOfMass() : c.GetNode().position();
}

float RootDistance(const Creature& a, const Creature& b) {
    return glm::distance(a.GetNode().position(), b.GetNode().position());
}

// A carnivore's candidate food or prey must share its medium.
bool OutOfReach(const Creature& self, const Creature& c) {
    return (!self.canSwim && c.isInWater) || (self.canSwim && !self.canWalk && !c.isInWater);
}

bool Targets(const Creature& c, const Creature& self) {
    return c.objTGT.Get() == &self.GetNode();
}

void SetGoal(Creature& self, const char* behavior, const Creature& target) {
    self.behavior = behavior;
    self.objTGT = target.GetNode().Self();
    self.posTGT = CentreOf(target);
}

// Joining what a friend of the own kind does (FindFriend and a custom friend share this).
// False when the friend is doing nothing worth joining.
bool JoinActivity(Creature& self, Creature& friendly, const char* huntAs) {
    if (B::IsHunting(friendly.behavior) && !Targets(friendly, self)) {
        self.behavior = huntAs;
    } else if (friendly.behavior == B::kBattle && !Targets(friendly, self)) {
        self.behavior = B::kBattle;
    } else if (B::IsAtFood(friendly.behavior) && self.food < kNeedThreshold) {
        self.behavior = B::kToFood;
    } else if (B::IsAtWater(friendly.behavior) && self.water < kNeedThreshold) {
        self.behavior = B::kToWater;
        self.posTGT = friendly.posTGT;
        return true;
    } else {
        return false;
    }
    self.objTGT = friendly.objTGT;
    self.posTGT = friendly.posTGT;
    return true;
}

}  // namespace

// --- water ---------------------------------------------------------------------------------------

namespace {

// Where FindWater's tests of a place may pass: the ray straight down meeting water first, and
// then something solid within a unit under that water's surface. Over dry land the ray stops
// on the ground above the water. A water box (upright, its sides along the axes) is never met
// from inside, and from above it is met at its top: with the ground's surface clear of the line
// under that top (the sea far above its floor, or under a hill the sea's box runs on beneath)
// and nothing else in the column, the line finds no floor. Known from the boxes of what lies
// around the search and the terrain's grid, whose cells the ground's collider is made of; where
// it says "may", the rays decide.
class DrinkingPlaces {
  public:
    // For places no higher than `top`, no farther than `reach` across from `centre`.
    DrinkingPlaces(Creature& self, LayerMask waterMask, const Vec3& centre, float reach, float top)
        : water_(self.ai.waterBounds), solids_(self.ai.solidBounds) {
        water_.clear();
        solids_.clear();
        PhysicsWorld* world = PhysicsWorld::Current();
        if (!world) return;
        world->OverlapBounds(centre - Vec3(reach, kDepth, reach),
                             Vec3(centre.x + reach, top + 1, centre.z + reach), water_, waterMask);
        const HeightFieldCollider* ground = FindGround(self);
        // What the line under a surface may meet, the ground left to its grid.
        float lowestTop = kInfinity;
        for (const AxisBox& b : water_) lowestTop = std::min(lowestTop, b.max.y);
        if (lowestTop == kInfinity) return;
        world->OverlapBounds(Vec3(centre.x - reach, lowestTop - kUnder - 1, centre.z - reach),
                             Vec3(centre.x + reach, top + 1, centre.z + reach), solids_,
                             LayerMask::All(), QueryTriggerInteraction::Ignore);
        std::erase_if(solids_,
                      [ground](const AxisBox& b) { return ground && b.collider == ground; });
    }

    bool May(const Vec3& o) const {
        float low = 0, high = 0;
        const Ground ground = GroundUnder(o, low, high);
        const bool overGround = ground == Ground::Below && o.y > high + kSlack;
        for (const AxisBox& b : water_) {
            if (!Covers(b, o) || o.y < b.min.y - kSlack) continue;
            if (overGround && b.max.y < low - kSlack) continue;  // under the ground here
            const bool box = AxisAlignedBox(b);
            if (box && Inside(b, o)) continue;  // a ray that starts inside a collider misses it
            if (!(box && OpenBelowTop(b, o, ground, low, high))) return true;
        }
        return false;
    }

  private:
    // What lies under a place: see GroundUnder.
    enum class Ground { Unknown, None, Below };

    static constexpr float kSlack = 0.05f;  // metres: rounding of the rays and the grid
    static constexpr float kDepth = 1e6f;   // metres below the search: the bottom of any world
    // How far below its bounds' top a box's face may lie (the box's margin and the broad
    // phase's) where a ray from above meets it; the line's length under the surface; how far
    // inside its bounds a point is surely inside the box.
    static constexpr float kFace = 0.2f;
    static constexpr float kUnder = 1;
    static constexpr float kInside = 0.25f;
    // Of a cell: a point on a cell's edge may fall in either.
    static constexpr float kCellSlack = 0.01f;

    static bool Covers(const AxisBox& b, const Vec3& o) {
        return o.x >= b.min.x - kSlack && o.x <= b.max.x + kSlack && o.z >= b.min.z - kSlack &&
               o.z <= b.max.z + kSlack;
    }

    static bool AxisAlignedBox(const AxisBox& b) {
        const auto* box = dynamic_cast<const BoxCollider*>(b.collider);
        if (!box) return false;
        const Node& node = box->GetNode();
        return node.up().y > 1 - 1e-6f && node.right().x > 1 - 1e-6f;
    }

    // Well inside the box (its bounds hold the box and a few centimetres more).
    static bool Inside(const AxisBox& b, const Vec3& o) {
        return o.x > b.min.x + kInside && o.x < b.max.x - kInside && o.y > b.min.y + kInside &&
               o.y < b.max.y - kInside && o.z > b.min.z + kInside && o.z < b.max.z - kInside;
    }

    // A ray from above the box meets it at its top, where the line under the surface meets
    // neither the ground (its surface here lies clear below or above the line) nor anything
    // else in the column from there up.
    bool OpenBelowTop(const AxisBox& b, const Vec3& o, Ground ground, float groundLow,
                      float groundHigh) const {
        if (o.y <= b.max.y + kSlack || ground == Ground::Unknown) return false;
        const float lineBottom = b.max.y - kFace - kUnder - kSlack;
        const float lineTop = b.max.y + kSlack;
        if (ground == Ground::Below && groundHigh >= lineBottom && groundLow <= lineTop)
            return false;
        for (const AxisBox& s : solids_) {
            if (Covers(s, o) && s.max.y >= lineBottom && s.min.y <= o.y + kSlack) return false;
        }
        return true;
    }

    // The terrain's collider when the rays meet the ground as its grid says, else null.
    const HeightFieldCollider* FindGround(Creature& self) {
        const Manager* manager = self.main.Get();
        const Terrain* terrain = manager ? manager->t.Get() : nullptr;
        if (!terrain || !terrain->enabled() || !terrain->GetNode().activeInHierarchy() ||
            !kDefaultRaycastLayers.Contains(terrain->GetNode().layer())) {
            return nullptr;
        }
        const HeightFieldCollider* ground = terrain->GetNode().GetComponent<HeightFieldCollider>();
        const TerrainData* data = terrain->terrainData();
        if (!ground || !ground->enabled() || !ground->hasData() || !data ||
            data->heightmapResolution() < 2 || ground->samplesX() != data->heightmapResolution() ||
            ground->samplesZ() != data->heightmapResolution() ||
            ground->size() != Vec2(data->size().x, data->size().z)) {
            return nullptr;
        }
        data_ = data;
        origin_ = terrain->position();
        return ground;
    }

    // The ground at (x, z): unknown (no terrain to read), none (clearly past the grid's edge,
    // where the ground's collider has no cells), or below, between the lowest and the highest
    // corner of the grid cells about the point.
    Ground GroundUnder(const Vec3& o, float& low, float& high) const {
        if (!data_) return Ground::Unknown;
        const int last = data_->heightmapResolution() - 1;
        const Vec3& size = data_->size();
        const float fx = (o.x - origin_.x) / size.x * float(last);
        const float fz = (o.z - origin_.z) / size.z * float(last);
        if (!(fx >= -kCellSlack && fz >= -kCellSlack && fx <= float(last) + kCellSlack &&
              fz <= float(last) + kCellSlack)) {
            return Ground::None;
        }
        const int x0 = std::clamp(int(std::floor(fx - kCellSlack)), 0, last);
        const int x1 = std::clamp(int(std::ceil(fx + kCellSlack)), 0, last);
        const int z0 = std::clamp(int(std::floor(fz - kCellSlack)), 0, last);
        const int z1 = std::clamp(int(std::ceil(fz + kCellSlack)), 0, last);
        low = kInfinity;
        high = -kInfinity;
        for (int z = z0; z <= z1; ++z) {
            for (int x = x0; x <= x1; ++x) {
                const float h = data_->GetHeight(x, z);
                low = std::min(low, h);
                high = std::max(high, h);
            }
        }
        low += origin_.y;
        high += origin_.y;
        return Ground::Below;
    }

    std::vector<AxisBox>& water_;   // what lies on the water layer
    std::vector<AxisBox>& solids_;  // what the line under a surface may meet, but the ground
    const TerrainData* data_ = nullptr;
    Vec3 origin_{0};
};

}  // namespace

bool Creature::FindWater() {
    objTGT.Reset();
    const Manager* manager = main.Get();
    const int waterLayer = manager ? manager->waterLayer : Layers::kWater;
    const float w = withersSize;
    const Vec3 position = GetNode().position();
    const Vec3 eye = position + kUp * w;
    const DrinkingPlaces places(*this, LayerMask::Of(waterLayer) & kDefaultRaycastLayers, position,
                                waterMaxRange + 1.0f, eye.y);
    // Rings of the creature's own height outward; without a height there are no rings.
    for (float r = w; w > 0 && r < waterMaxRange; r += w) {
        for (int a = 0; a < 360; a += 15) {
            const float rad = static_cast<float>(a) * Deg2Rad;
            const Vec3 o = position + Vec3(std::sin(rad), 0, std::cos(rad)) * r + kUp * w;
            // Water below first: most places have none, and the line of sight is the dearest
            // of the three tests.
            if (!places.May(o)) continue;
            RaycastHit hit;
            if (!Physics::Raycast(o, -kUp, hit, kInfinity, kDefaultRaycastLayers)) continue;
            const Node* hitNode = hit.node();
            if (hitNode && hitNode->layer() == waterLayer &&
                Physics::Linecast(hit.point, hit.point - kUp, LayerMask::All(),
                                  QueryTriggerInteraction::Ignore) &&
                SightClear(*this, eye, o, LayerMask::All())) {
                behavior = B::kToWater;
                posTGT = hit.point;
                return true;
            }
        }
    }
    posTGT = Vec3(0);
    return false;
}

// --- food ----------------------------------------------------------------------------------------

bool Creature::FindFood() {
    const Vec3 position = GetNode().position();
    if (!herbivorous) {
        for (Creature* c : CreaturesNear(*this, foodMaxRange)) {
            if (c == this || RootDistance(*this, *c) > foodMaxRange || OutOfReach(*this, *c))
                continue;
            if (c->isDead) {
                SetGoal(*this, B::kToFood, *c);
                return true;
            }
        }
    } else if (const Terrain* terrain = main.Get() ? main->t.Get() : nullptr) {
        const float w = withersSize;
        const Vec3 eye = position + kUp * w;
        if (w > kBrowserWithers) {
            // A browser looks for a tree within reach, heading by heading.
            const Manager* manager = main.Get();
            const LayerMask trees = LayerMask::Of(manager->treeLayer);
            for (int a = 0; a < 360; ++a) {
                const float rad = static_cast<float>(a) * Deg2Rad;
                const Vec3 d{std::sin(rad), 0, std::cos(rad)};
                RaycastHit hit;
                if (Physics::Linecast(eye + d * kBrowseReach, eye, hit, trees,
                                      QueryTriggerInteraction::Ignore)) {
                    behavior = B::kToFood;
                    posTGT = hit.point;
                    return true;
                }
            }
        } else if (const TerrainData* data = terrain->terrainData()) {
            // A grazer looks for grass in the detail cells just behind its own.
            const Vec3 origin = terrain->position();
            const Vec3 size = data->size();
            const float tres = static_cast<float>(data->detailResolution());
            const float gx = (position.x - origin.x) / size.x * tres - 2;
            const float gz = (position.z - origin.z) / size.z * tres - 2;
            for (float z = gz; tres > 0 && z <= gz + 1; z += 1) {
                for (float x = gx; x <= gx + 1; x += 1) {
                    for (int layer = 0; layer < data->detailPrototypeCount(); ++layer) {
                        if (data->GetDetailDensity(int(x), int(z), layer) <= 0) continue;
                        Vec3 spot{origin.x + x * size.x / tres, 0, origin.z + z * size.z / tres};
                        spot.y = terrain->SampleHeight(spot);
                        posTGT = spot;
                        if (SightClear(*this, eye, spot + kUp * w)) {
                            objTGT.Reset();
                            behavior = B::kToFood;
                            return true;
                        }
                    }
                }
            }
        }
    }
    objTGT.Reset();
    posTGT = Vec3(0);
    return false;
}

// --- prey ----------------------------------------------------------------------------------------

bool Creature::FindPrey() {
    const float w = withersSize;
    // A smaller carnivore of another kind is proper prey and beats the starving fallback (larger
    // carnivores, the own kind); among each kind the last one found wins. Goal object and goal
    // position always name the same creature.
    Creature* rival = nullptr;
    Creature* fallback = nullptr;
    for (Creature* c : CreaturesNear(*this, preyMaxRange)) {
        if (c == this || RootDistance(*this, *c) > preyMaxRange || OutOfReach(*this, *c)) continue;
        if (c->herbivorous && c->withersSize < 3 * w) {
            SetGoal(*this, B::kToHunt, *c);
            return true;
        }
        if (!c->herbivorous && c->specie != specie && c->withersSize < 1.5f * w) {
            rival = c;
        } else if (food == 0 && c->withersSize < 3 * w) {
            fallback = c;
        }
    }
    if (Creature* prey = rival ? rival : fallback) {
        SetGoal(*this, B::kToHunt, *prey);
        return true;
    }
    return false;
}

// --- friends -------------------------------------------------------------------------------------

bool Creature::FindFriend() {
    const float nearest = 25 * boxscale.x;
    for (Creature* c : CreaturesNear(*this, friendMaxRange)) {
        if (c == this || c->isDead || c->specie != specie) continue;
        const float d = RootDistance(*this, *c);
        if (d < nearest || d > friendMaxRange) continue;
        // Swimmers meet in the water; walkers, amphibians included, on land.
        if (c->isInWater ? !canSwim : (canSwim && !canWalk)) continue;
        if (!JoinActivity(*this, *c, B::kToHunt)) {
            lookTGT = c->GetNode().position();
            SetGoal(*this, B::kToHerd, *c);
        }
        return true;
    }
    objTGT.Reset();
    posTGT = Vec3(0);
    return false;
}

// --- threats -------------------------------------------------------------------------------------

bool Creature::FindEnemy() {
    if (loop != 0 || behavior == B::kToFlee || behavior == B::kBattle || B::IsHunting(behavior) ||
        behavior == B::kToTarget) {
        return false;
    }
    const float bz = boxscale.z;
    for (Creature* c : CreaturesNear(*this, static_cast<float>(enemyMaxRange))) {
        if (c == this || c->isDead || RootDistance(*this, *c) > enemyMaxRange) continue;
        const bool hunts = B::IsHunting(c->behavior);
        const bool fights = c->behavior == B::kBattle;
        const float cz = c->boxscale.z;
        if (!herbivorous && !c->herbivorous) {
            if (!hunts && !fights) continue;
            if (c->specie == specie && !Targets(*c, *this)) continue;
            if (bz <= cz / 1.5f) {
                behavior = B::kToFlee;
                objTGT = c->GetNode().Self();
                FindPath(true);
            } else {
                behavior = B::kBattle;
                objTGT = c->GetNode().Self();
                posTGT = c->GetNode().position();
            }
            return true;
        }
        if (!herbivorous && c->herbivorous) {
            // A herbivore that fights this carnivore: it flees one three times its size or more,
            // and fights back against a smaller one.
            if (!fights || !Targets(*c, *this)) continue;
            behaviorCount = 1000;
            objTGT = c->GetNode().Self();
            if (bz <= cz / 3) {
                behavior = B::kToFlee;
                FindPath(true);
            } else {
                behavior = B::kBattle;
                posTGT = CentreOf(*c);
            }
            return true;
        }
        if (herbivorous && !c->herbivorous) {
            if (!hunts && !(fights && Targets(*c, *this))) continue;
            behaviorCount = 1000;
            objTGT = c->GetNode().Self();
            if (canAttack && bz > cz / 3 && health > kHealthToFight && Targets(*c, *this)) {
                behavior = B::kBattle;
                posTGT = CentreOf(*c);
            } else {
                behavior = B::kToFlee;
                FindPath(true);
            }
            return true;
        }
        // Two herbivores leave each other alone.
    }
    return false;
}

// --- authored targets ----------------------------------------------------------------------------

bool Creature::FindCustomTarget() {
    if (loop != 0) return true;
    const Vec3 position = GetNode().position();
    for (std::size_t i = 0; i < targetEditor.size();) {
        Node* object = targetEditor[i]._TargetObject.Get();
        if (!object) {
            targetEditor.erase(targetEditor.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        const TargetEditor& entry = targetEditor[i++];
        const float d = glm::distance(position, object->position());
        if (entry.MaxRange != 0 && d > static_cast<float>(entry.MaxRange)) continue;
        Creature* c = object->GetComponent<Creature>();
        if (c == this) continue;

        if (entry._TargetType == TargetTypes::Enemy) {
            if (canAttack) {
                objTGT = object->Self();
                posTGT = object->position();
                behavior = d <= static_cast<float>(enemyMaxRange) ? B::kBattle : B::kToTarget;
                return true;
            }
            if (d < static_cast<float>(enemyMaxRange)) {
                objTGT = object->Self();
                behavior = B::kToFlee;
                FindPath(true);
                return true;
            }
            continue;
        }

        // A friend: approach it, or join what it does, unless already close.
        if (d < 10 * boxscale.z) continue;
        if (!c) {
            objTGT = object->Self();
            lookTGT = posTGT = object->position();
            behavior = B::kToFriend;
            return true;
        }
        if (!JoinActivity(*this, *c, herbivorous ? B::kBattle : B::kToHunt)) {
            lookTGT = object->position();
            SetGoal(*this, B::kToFriend, *c);
        }
        return true;
    }
    return false;
}

}  // namespace dinosim
