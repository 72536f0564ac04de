// Ray casts, line casts and sphere overlaps. Layer masks and the trigger switch are applied to
// each collider, so a mask can pick single zones out of a body's compound.
#include <algorithm>
#include <cmath>

#include "platform/core/node.h"
#include "platform/physics/physics_internal.h"
#include "platform/physics/rigidbody.h"

namespace dinosim {

using namespace physics_detail;

namespace {

// UseGlobal takes the world's queriesHitTriggers as it stands at the call. Otherwise only Collide
// lets triggers in, and it then overrides the world's switch.
QueryFilter MakeFilter(const PhysicsWorld::Impl& w, LayerMask mask, QueryTriggerInteraction q) {
    const bool triggers = q == QueryTriggerInteraction::UseGlobal
                              ? w.queriesHitTriggers
                              : q == QueryTriggerInteraction::Collide;
    return {mask, triggers};
}

// For a compound, Bullet puts the index of the child that was hit in m_triangleIndex. A plain
// shape brings no shape info, and -1 then stands for "no child".
int ChildIndexOf(const btCollisionWorld::LocalRayResult& r) {
    return r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
}

Vec3 WorldNormal(const btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) {
    const btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                           : r.m_collisionObject->getWorldTransform().getBasis() *
                                                 r.m_hitNormalLocal;
    // A zero normal is passed on as zero, since normalizing it would divide by its length.
    return ToVec(n.length2() > 0 ? n.normalized() : n);
}

// The closest hit, or with `anyHit` the first one found (the ray then stops). A body to pass
// through (`ignored`: its zones and the triggers riding on it) is left out at the broad phase.
struct ClosestRay final : btCollisionWorld::RayResultCallback {
    QueryFilter filter;
    const Rigidbody* ignored = nullptr;
    bool anyHit = false;
    ColliderEntry* collider = nullptr;
    Vec3 normal{0};

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!filter.Accepts(proxy)) return false;
        if (!ignored) return true;
        const ObjectInfo* info =
            InfoOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        // A standalone collider has no body, so it can never match `ignored` and stays in the
        // cast.
        return !(info->body && info->body->component == ignored);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        ColliderEntry* c = ResolveCollider(r.m_collisionObject, ChildIndexOf(r));
        // Returning the old fraction leaves the ray as long as it was, so a zone the mask refuses
        // does not hide what lies behind it. At equal fractions the hit found first stays.
        if (!filter.Accepts(c) || r.m_hitFraction >= m_closestHitFraction)
            return m_closestHitFraction;
        // Bullet clips the rest of the ray to the fraction returned. With `anyHit` it drops to 0,
        // which every later hit fails to beat; the fraction then says nothing about distance, so
        // only yes-or-no callers may set the flag.
        m_closestHitFraction = anyHit ? 0 : r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        collider = c;
        normal = WorldNormal(r, normalInWorld);
        return m_closestHitFraction;
    }
};

// Gathers one hit for each collider along the whole ray. It leaves m_closestHitFraction untouched,
// because lowering it would make Bullet skip whatever lies farther on.
struct AllRays final : btCollisionWorld::RayResultCallback {
    struct Hit {
        ColliderEntry* collider;
        float fraction;
        Vec3 normal;
    };
    QueryFilter filter;
    std::vector<Hit> hits;

    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.Accepts(proxy); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        ColliderEntry* c = ResolveCollider(r.m_collisionObject, ChildIndexOf(r));
        if (!filter.Accepts(c)) return m_closestHitFraction;
        m_collisionObject = r.m_collisionObject;
        const Vec3 n = WorldNormal(r, normalInWorld);
        for (Hit& h : hits) {
            if (h.collider != c) continue;
            // A collider reported more than once keeps its nearest hit: 0.6 followed by 0.4 ends
            // as 0.4, and a later 0.5 changes nothing.
            if (r.m_hitFraction < h.fraction) h = {c, r.m_hitFraction, n};
            return m_closestHitFraction;
        }
        hits.push_back({c, r.m_hitFraction, n});
        return m_closestHitFraction;
    }
};

// Collects the colliders that touch `probe` into a list the caller owns; `probe` and `found` must
// both be set before the test runs.
struct SphereOverlap final : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* probe = nullptr;
    QueryFilter filter;
    std::vector<ColliderEntry*>* found = nullptr;
    bool stopAtFirst = false;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        // Stopping at the first find works per object: once the list holds something, further
        // objects are turned away here, but the one being tested may still add several of its
        // zones.
        return !(stopAtFirst && !found->empty()) && filter.Accepts(proxy);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        // Bullet may also report points across a small gap, with a positive distance. Those are no
        // overlap; a distance of exactly 0 counts as touching.
        if (cp.getDistance() > 0) return 0;
        // The probe may come as either side of the pair, so the other side is found by comparing
        // objects.
        const btCollisionObjectWrapper* other = w0->getCollisionObject() == probe ? w1 : w0;
        ColliderEntry* c = ResolveCollider(other->getCollisionObject(), other->m_index);
        // One collider can yield several contact points, hence the search before it is added.
        if (filter.Accepts(c) && std::find(found->begin(), found->end(), c) == found->end())
            found->push_back(c);
        return 0;
    }
};

// Works on broad-phase boxes alone, with no test of the shapes. A body gives one box around its
// whole compound, and the filter judges the object as a whole, not its zones.
struct BoundsOverlap final : btBroadphaseAabbCallback {
    QueryFilter filter;
    std::vector<AxisBox>* found = nullptr;

    bool process(const btBroadphaseProxy* proxy) override {
        if (!filter.Accepts(proxy)) return true;
        const ObjectInfo* info =
            InfoOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        // Only a collider without a body is named; for a body, or a trigger riding on one, the
        // pointer stays null.
        const Collider* alone = info->collider && !info->body ? info->collider->component : nullptr;
        found->push_back({ToVec(proxy->m_aabbMin), ToVec(proxy->m_aabbMax), alone});
        return true;
    }
};

// `dir` must be of unit length, or `point` would not lie `distance` away from the origin.
RaycastHit MakeHit(ColliderEntry& c, const Vec3& origin, const Vec3& dir, float distance,
                   const Vec3& normal) {
    RaycastHit hit;
    hit.distance = distance;
    hit.point = origin + dir * distance;
    hit.normal = normal;
    hit.collider = Ref<Collider>(c.component);
    hit.rigidbody = Ref<Rigidbody>(c.body ? c.body->component : nullptr);
    return hit;
}

// A ray's length: what was asked, but no farther than past everything in the world, so that
// an endless ray keeps the precision of a short one.
bool RayLength(btDbvtBroadphase& broadphase, const Vec3& origin, const Vec3& direction,
               float maxDistance, Vec3& dir, float& length) {
    const float norm = glm::length(direction);
    // Written as negations so that NaN is refused too. An infinite `maxDistance` passes, as the
    // reach below cuts it down.
    if (!(norm > 1e-12f) || !(maxDistance > 0) || !std::isfinite(norm)) return false;
    dir = direction / norm;
    btVector3 lo, hi;
    broadphase.getBroadphaseAabb(lo, hi);
    const Vec3 centre = ToVec((lo + hi) * 0.5f);
    // No point of the box is farther from the origin than half its diagonal plus the way to its
    // centre. With a half diagonal of 50 and an origin 30 from the centre, the reach is 81: an
    // endless ray becomes 81 long, one of 20 stays 20.
    const float reach = glm::length(ToVec(hi - lo)) * 0.5f + glm::length(origin - centre) + 1.0f;
    length = std::min(maxDistance, reach);
    return std::isfinite(length);
}

// Casts `cb` along the ray (its length as RayLength makes it); false for a ray of no length.
bool CastClosest(PhysicsWorld::Impl& w, const Vec3& origin, const Vec3& direction,
                 float maxDistance, ClosestRay& cb, Vec3& dir, float& length) {
    if (!RayLength(w.broadphase, origin, direction, maxDistance, dir, length)) return false;
    // Adds pending bodies, reads moved nodes if the frame or step count has changed since the last
    // sync, and refreshes stale bounds. It has to come before the cast, which sees only what the
    // Bullet world holds.
    w.EnsureQueryable();
    w.world.rayTest(ToBt(origin), ToBt(origin + dir * length), cb);
    return cb.collider != nullptr;
}

}  // namespace

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit,
                           float maxDistance, LayerMask mask, QueryTriggerInteraction triggers) {
    return RaycastPast(nullptr, origin, direction, hit, maxDistance, mask, triggers);
}

// `hit` is written only on success; on a miss the caller's old contents remain.
bool PhysicsWorld::RaycastPast(const Rigidbody* ignored, const Vec3& origin, const Vec3& direction,
                               RaycastHit& hit, float maxDistance, LayerMask mask,
                               QueryTriggerInteraction triggers) {
    ClosestRay cb;
    cb.filter = MakeFilter(*impl_, mask, triggers);
    cb.ignored = ignored;
    Vec3 dir;
    float length;
    if (!CastClosest(*impl_, origin, direction, maxDistance, cb, dir, length)) return false;
    // The fraction is of the shortened length, not of `maxDistance`: 0.25 on a ray cut to 81 is a
    // distance of 20.25.
    hit = MakeHit(*cb.collider, origin, dir, cb.m_closestHitFraction * length, cb.normal);
    return true;
}

// Answers only whether something is in the way, so the cast may end at whichever accepted hit
// comes first, not the nearest.
bool PhysicsWorld::RayBlockedPast(const Rigidbody* ignored, const Vec3& origin,
                                  const Vec3& direction, float maxDistance, LayerMask mask,
                                  QueryTriggerInteraction triggers) {
    ClosestRay cb;
    cb.filter = MakeFilter(*impl_, mask, triggers);
    cb.ignored = ignored;
    cb.anyHit = true;
    Vec3 dir;
    float length;
    return CastClosest(*impl_, origin, direction, maxDistance, cb, dir, length);
}

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                           LayerMask mask, QueryTriggerInteraction triggers) {
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, mask, triggers);
}

bool PhysicsWorld::Linecast(const Vec3& from, const Vec3& to, RaycastHit& hit, LayerMask mask,
                            QueryTriggerInteraction triggers) {
    const Vec3 delta = to - from;
    // The difference serves as direction and, by its length, as limit: from (0,0,0) to (0,3,4) the
    // ray is at most 5 long. Two equal points give length 0, which RayLength refuses, so the
    // result is false.
    return Raycast(from, delta, hit, glm::length(delta), mask, triggers);
}

bool PhysicsWorld::Linecast(const Vec3& from, const Vec3& to, LayerMask mask,
                            QueryTriggerInteraction triggers) {
    RaycastHit hit;
    return Linecast(from, to, hit, mask, triggers);
}

std::size_t PhysicsWorld::RaycastAll(const Vec3& origin, const Vec3& direction,
                                     std::vector<RaycastHit>& hits, float maxDistance,
                                     LayerMask mask, QueryTriggerInteraction triggers) {
    // Cleared before the ray is checked, so a refused ray leaves an empty list and not the last
    // call's hits.
    hits.clear();
    Impl& w = *impl_;
    Vec3 dir;
    float length;
    if (!RayLength(w.broadphase, origin, direction, maxDistance, dir, length)) return 0;
    w.EnsureQueryable();
    AllRays cb;
    cb.filter = MakeFilter(w, mask, triggers);
    w.world.rayTest(ToBt(origin), ToBt(origin + dir * length), cb);
    // Bullet reports hits in the order it visits objects, so nearest first takes a sort. Hits at
    // equal fractions come in no fixed order.
    std::sort(cb.hits.begin(), cb.hits.end(),
              [](const AllRays::Hit& a, const AllRays::Hit& b) { return a.fraction < b.fraction; });
    for (const AllRays::Hit& h : cb.hits)
        hits.push_back(MakeHit(*h.collider, origin, dir, h.fraction * length, h.normal));
    return hits.size();
}

std::size_t PhysicsWorld::OverlapSphere(const Vec3& center, float radius,
                                        std::vector<Collider*>& out, LayerMask mask,
                                        QueryTriggerInteraction triggers) {
    out.clear();
    Impl& w = *impl_;
    if (!w.OverlapSphere(center, radius, MakeFilter(w, mask, triggers), false)) return 0;
    // Copied out at once, because overlapScratch belongs to the world and the next sphere query
    // overwrites it.
    for (ColliderEntry* c : w.overlapScratch) out.push_back(c->component);
    return out.size();
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vec3& center, float radius, LayerMask mask,
                                                   QueryTriggerInteraction triggers) {
    std::vector<Collider*> out;
    OverlapSphere(center, radius, out, mask, triggers);
    return out;
}

bool PhysicsWorld::CheckSphere(const Vec3& center, float radius, LayerMask mask,
                               QueryTriggerInteraction triggers) {
    Impl& w = *impl_;
    return w.OverlapSphere(center, radius, MakeFilter(w, mask, triggers), true);
}

std::size_t PhysicsWorld::OverlapBounds(const Vec3& min, const Vec3& max, std::vector<AxisBox>& out,
                                        LayerMask mask, QueryTriggerInteraction triggers) {
    out.clear();
    Impl& w = *impl_;
    w.EnsureQueryable();
    BoundsOverlap cb;
    cb.filter = MakeFilter(w, mask, triggers);
    // The callback appends straight to `out`, in the order the broad phase visits the objects;
    // nothing is sorted here.
    cb.found = &out;
    w.broadphase.aabbTest(ToBt(min), ToBt(max), cb);
    return out.size();
}

// Leaves its finds in overlapScratch for the caller to read before the next call, and returns
// whether there are any.
bool PhysicsWorld::Impl::OverlapSphere(const Vec3& center, float radius, const QueryFilter& filter,
                                       bool stopAtFirst) {
    overlapScratch.clear();
    if (!(radius >= 0) || !std::isfinite(radius)) return false;
    EnsureQueryable();
    // A radius of 0 is allowed and tested as a tiny sphere of 1e-4, so a point query still has a
    // shape to collide with.
    btSphereShape sphere(std::max(radius, 1e-4f));
    // The probe is never added to the world. It and its shape live on the stack, just long enough
    // for contactTest.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    SphereOverlap cb;
    cb.probe = &probe;
    cb.filter = filter;
    cb.found = &overlapScratch;
    cb.stopAtFirst = stopAtFirst;
    world.contactTest(&probe, cb);
    // Sorting by id makes the order independent of how Bullet came across the colliders.
    std::sort(overlapScratch.begin(), overlapScratch.end(),
              [](const ColliderEntry* a, const ColliderEntry* b) { return a->id < b->id; });
    return !overlapScratch.empty();
}

// --- hits and events -------------------------------------------------------------------

Node* RaycastHit::node() const {
    Collider* c = collider.Get();
    // A hit that holds no collider gives null, so callers have to check.
    return c ? &c->GetNode() : nullptr;
}

Node& Collision::node() const {
    // Not checked for null, unlike RaycastHit::node: the collider must still exist when this is
    // called.
    return collider->GetNode();
}

Node& TriggerEvent::otherNode() const {
    // The same holds here: `other` must still exist.
    return other->GetNode();
}

}  // namespace dinosim
