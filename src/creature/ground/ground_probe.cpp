/*
 * Finds the ground under a point, either by a downward ray or from the terrain's heights.
 * GroundProbe::For picks the method once, and Sample and Point then follow that choice for each
 * query. The ray ignores the creature's own body, and the terrain route reads the height field
 * directly when there is terrain data, falling back to the manager otherwise.
 */
#include "creature/ground/ground_probe.h"

#include "creature/creature.h"
#include "creature/manager.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/terrain/terrain.h"

namespace dinosim::ground {

namespace {
constexpr LayerMask kGroundMask = LayerMask::Of(Layers::kDefault);
}

bool GroundRay(const Vec3& from, float length, const Rigidbody* self, RaycastHit& hit) {
    Vec3 origin = from;
    float left = length;
    // The pass limit bounds the work when several own colliders lie in the way; running out of
    // passes or length counts as no ground.
    for (int pass = 0; pass < 6 && left > 0; ++pass) {
        if (!Physics::Raycast(origin, -kUp, left, hit, kGroundMask,
                              QueryTriggerInteraction::Ignore)) {
            return false;
        }
        if (!self || hit.rigidbody.Get() != self) return true;
        // Start again just inside the own collider, which a ray then passes through.
        const float skip = hit.distance + 1e-3f;
        // With length 2 and an own collider hit at 0.5, the next ray starts 0.501 lower with 1.499
        // left. The distance in the final hit is therefore measured from the last restart, not
        // from `from`.
        origin -= kUp * skip;
        left -= skip;
    }
    return false;
}

HeightField::HeightField(const Terrain* terrain) {
    if (!terrain || !terrain->terrainData()) return;
    data = terrain->terrainData();
    origin = terrain->position();
    size = data->size();
}

GroundProbe GroundProbe::For(const Creature& c, float rayStart, float rayLength) {
    const Manager* manager = c.main.Get();
    const Terrain* terrain = manager ? manager->t.Get() : nullptr;
    // Rays are also the fallback when there is no manager or no terrain to read heights from.
    const bool byRay = !manager || manager->useRaycast || !terrain;
    GroundProbe probe{manager, c.body.Get(), byRay, rayStart, rayLength, {}};
    if (!byRay) probe.field = HeightField(terrain);
    return probe;
}

bool GroundProbe::Sample(const Vec3& at, Vec3& point, Vec3& normal) const {
    if (byRay) {
        RaycastHit hit;
        // The ray starts above the point so that ground higher than it is found too: a start of 1
        // and a length of 3 cover from 1 above to 2 below.
        if (!GroundRay(at + kUp * rayStart, rayLength, self, hit)) return false;
        point = hit.point;
        normal = hit.normal;
        return true;
    }
    if (field.data) {
        float height = 0;
        field.Sample(at, height, normal);
        point = {at.x, height, at.z};
        return true;
    }
    float height = 0;
    // A local normal keeps the caller's outputs untouched if either query fails.
    Vec3 n;
    if (!manager || !manager->SampleTerrainHeight(at, height) ||
        !manager->SampleTerrainNormal(at, n)) {
        return false;
    }
    point = {at.x, height, at.z};
    normal = n;
    return true;
}

// Gives the same position as Sample, but on terrain it skips working out the normal.
bool GroundProbe::Point(const Vec3& at, Vec3& point) const {
    if (byRay) {
        Vec3 normal;
        return Sample(at, point, normal);
    }
    if (field.data) {
        point = {at.x, field.HeightAt(at), at.z};
        return true;
    }
    float height = 0;
    if (!manager || !manager->SampleTerrainHeight(at, height)) return false;
    point = {at.x, height, at.z};
    return true;
}

}  // namespace dinosim::ground
