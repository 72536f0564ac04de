// FindPath: a random reachable point ahead of the creature (or, fleeing, ahead of its pursuer's
// heading) becomes its goal. Flyers pick points in the air or landing places, walkers points on
// dry ground within sight, swimmers points under the surface. Each failure widens the next
// search by 5 degrees on either side until the spread has gone all the way round.
#include <algorithm>
#include <cmath>
#include <utility>

#include "creature/ai/ai_sight.h"
#include "creature/ai/behavior_names.h"
#include "creature/creature.h"
#include "creature/creature_driver.h"
#include "creature/manager.h"
#include "platform/animation/animator.h"
#include "platform/core/node.h"
#include "platform/core/random.h"
#include "platform/math/math.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/terrain/terrain.h"
#include "platform/terrain/water_surface.h"

namespace dinosim {

namespace {
constexpr float kFleeSpread = 15;
constexpr float kWanderSpread = 45;
constexpr float kWidenStep = 5;
constexpr float kWidestSpread = 360;
constexpr float kEdgeMargin = 25;         // metres inside the terrain's edge (momentum carries on)
constexpr float kReachIn = 5;             // metres a way back reaches in past the margin
constexpr float kGroundTolerance = 0.5f;  // a landing place may lie this far into the ground
constexpr float kWaterProbeRadius = 0.1f;

// The part of the island where goals lie: the terrain less a margin along its edge.
struct Inland {
    const Terrain* terrain = nullptr;
    Vec3 low{0}, high{0}, middle{0};
    explicit Inland(const Terrain* t) : terrain(t) {
        if (!terrain) return;
        const Vec3 origin = terrain->position();
        const Vec3 size = terrain->terrainData()->size();
        low = origin + Vec3(kEdgeMargin, 0, kEdgeMargin);
        high = origin + size - Vec3(kEdgeMargin, 0, kEdgeMargin);
        middle = origin + size * 0.5f;
    }
    // How far `p` lies past the margin (0 inside it, or without a terrain).
    float Past(const Vec3& p) const {
        if (!terrain) return 0;
        return std::max({low.x - p.x, p.x - high.x, low.z - p.z, p.z - high.z, 0.0f});
    }
    // How far a body at `p` goes along the level unit direction `dir` before it is inside;
    // infinite when that way misses.
    float Entry(const Vec3& p, const Vec3& dir) const {
        float enter = 0, leave = kInfinity;
        for (const int axis : {0, 2}) {
            if (std::abs(dir[axis]) < 1e-6f) {
                if (p[axis] < low[axis] || p[axis] > high[axis]) return kInfinity;
                continue;
            }
            float t1 = (low[axis] - p[axis]) / dir[axis];
            float t2 = (high[axis] - p[axis]) / dir[axis];
            if (t1 > t2) std::swap(t1, t2);
            enter = std::max(enter, t1);
            leave = std::min(leave, t2);
        }
        return enter <= leave ? enter : kInfinity;
    }
};

// True when `point` lies in a water volume and under its surface.
bool UnderWater(Creature& c, const Vec3& point, int waterLayer) {
    std::vector<Collider*>& volumes = c.ai.waterVolumes;
    Physics::OverlapSphereNonAlloc(point, kWaterProbeRadius, volumes, LayerMask::Of(waterLayer),
                                   QueryTriggerInteraction::Collide);
    for (const Collider* volume : volumes) {
        const WaterSurface* water = volume->GetNode().GetComponent<WaterSurface>();
        if (!water || point.y <= water->surfaceHeight()) return true;
    }
    return false;
}

}  // namespace

bool Creature::FindPath(bool invert) {
    const Node* pursuer = invert ? objTGT.Get() : nullptr;
    const Node& self = GetNode();
    const Vec3 position = self.position();
    const Manager* manager = main.Get();
    const Terrain* terrain = manager ? manager->t.Get() : nullptr;
    const Inland inland(terrain && terrain->terrainData() ? terrain : nullptr);
    // Past the margin (momentum, a chase or a swerve carried it there) no point ahead lies
    // inside: the search turns toward the middle of the island and reaches back in.
    const float past = inland.Past(position);
    const float baseYaw = past > 0  ? EulerYaw(LookRotation(inland.middle - position))
                          : pursuer ? EulerYaw(pursuer->rotation())
                                    : EulerYaw(self.rotation());
    const float spread = (pursuer ? kFleeSpread : kWanderSpread) + angleAdd;
    const float yaw = baseYaw + Random::Range(-spread, spread);
    // The point is then reckoned from where that way comes back inside.
    Vec3 reachBack{0};
    if (past > 0) {
        const Vec3 way = Euler(0, yaw, 0) * kForward;
        const float entry = inland.Entry(position, way);
        if (entry < kInfinity) reachBack = way * (entry + kReachIn);
    }
    const float bz = boxscale.z;
    const float w = withersSize;
    const Vec3 eye = position + kUp * w;
    const int waterLayer = manager ? manager->waterLayer : Layers::kWater;
    auto onWater = [&](const RaycastHit& hit) {
        const Node* n = hit.node();
        return n && n->layer() == waterLayer;
    };
    auto candidate = [&](float pitchDegrees, float distance) {
        return position + reachBack + Euler(pitchDegrees, yaw, 0) * kForward * distance;
    };

    bool found = false;
    bool swimTo = false;  // a point in open water, not one on the ground
    Vec3 c{0};
    if (canFly) {
        float p;
        if (isOnGround) {
            p = Random::Range(-90.0f, 0.0f);
        } else if (posY < (lowAltitude ? -75.0f : -150.0f)) {
            p = Random::Range(0.0f, 45.0f);  // high enough: head down
        } else {
            p = Random::Range(-15.0f, 0.0f);
        }
        c = candidate(p, Random::Range(10 * bz, 20 * bz));
        if (behavior == behaviors::kToRepose) {
            // A resting place: the ground below the point, or the point itself in open air.
            RaycastHit hit;
            if (!GroundBelow(*this, c + kUp * w, c - kUp * 200.0f, hit)) {
                found = true;
            } else if (!onWater(hit)) {
                c = hit.point;
                found = true;
            }
        } else {
            found = SightClear(*this, eye, c + kUp * w);
        }
    } else if (canWalk && (!canSwim || (!isOnWater && !isInWater))) {
        c = candidate(0, Random::Range(4 * bz, 10 * bz));
        RaycastHit hit;
        if (SightClear(*this, eye, c + kUp * w) &&
            GroundBelow(*this, c + kUp * w, c - kUp * (2 * w), hit) && (canSwim || !onWater(hit))) {
            c = hit.point;
            found = true;
        }
    } else if (canSwim) {
        float p;
        if (!isInWater) {
            p = Random::Range(0.0f, 45.0f);
        } else if (lowAltitude) {
            p = isOnGround ? 0.0f : Random::Range(0.0f, 45.0f);
        } else {
            p = isOnWater ? Random::Range(0.0f, 45.0f) : Random::Range(-60.0f, 60.0f);
        }
        const float distance =
            pursuer ? Random::Range(10 * bz, 20 * bz) : Random::Range(4 * bz, 15 * bz);
        c = candidate(p, distance);
        // Under the surface of the water it swims in is not enough where a lake lies above the
        // land beside it: the point must lie under the surface of a body of water there too, or
        // the swimmer heads out over the shore. So too for a swimmer at the surface or in a
        // leap: a point in the air over the shore beached it in the shallows.
        const bool outOfWater = (isInWater && c.y > waterY) || !UnderWater(*this, c, waterLayer);
        found = !outOfWater && SightClear(*this, eye, c + kUp * w);
        swimTo = true;
    }

    // The world ends at the edge of the island's terrain and at its surface: no goal lies
    // beyond the one or under the other. A point found on the ground may read a little into
    // it; a point to swim to lies above the seabed, or the swimmer drives itself into it.
    if (found && inland.terrain) {
        const float tolerance = swimTo ? 0.0f : kGroundTolerance;
        found = inland.Past(c) <= 0 && c.y >= inland.terrain->SampleHeight(c) - tolerance;
    }
    if (angleAdd > kWidestSpread) {
        angleAdd = 0;
        posTGT = Vec3(0);
        return false;
    }
    if (found) {
        angleAdd = 0;
        posTGT = c;
        return true;
    }
    angleAdd += kWidenStep;
    const DriveParameters drive(anm.Get());
    drive.SetMove(0);
    drive.SetIdle(0);
    if (!invert) posTGT = Vec3(0);
    return false;
}

}  // namespace dinosim
