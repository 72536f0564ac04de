/*
 * Chooses which mesh each renderer draws: Apply measures the viewer's distance to the finest
 * level's world box, and LevelFor turns it into an index.
 */
#include "content/world/mesh_lod.h"

#include <algorithm>
#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "platform/core/node.h"
#include "platform/render/camera.h"

namespace dinosim {

float DistanceToBounds(const Vec3& point, const Bounds& bounds) {
    if (bounds.IsEmpty()) return 0;
    return glm::length(point - glm::clamp(point, bounds.min(), bounds.max()));
}

// Thresholds must ascend, as the scan stops at the first one not reached. With {220}, 219 gives
// level 0 and 220 gives level 1.
std::size_t MeshLodSwitcher::LevelFor(float distance) const {
    std::size_t level = 0;
    while (level < switchDistances.size() && distance >= switchDistances[level]) ++level;
    return level;
}

void MeshLodSwitcher::Apply(const Vec3& eye) {
    std::erase_if(entries, [](const Entry& e) { return !e.renderer.Alive() || e.levels.empty(); });
    for (Entry& e : entries) {
        MeshRenderer& r = *e.renderer;
        // Measured to the finest level's box: every level covers the same ground.
        const Bounds box = e.finestBox.Of(r.GetNode(), e.levels.front()->bounds());
        // Entries without levels were erased above, so size() - 1 cannot wrap; the clamp covers
        // entries with fewer meshes than thresholds.
        const std::size_t level =
            std::min(LevelFor(DistanceToBounds(eye, box)), e.levels.size() - 1);
        if (r.mesh != e.levels[level]) r.mesh = e.levels[level];
    }
}

void MeshLodSwitcher::LateUpdate() {
    if (const Camera* camera = Camera::Main()) Apply(camera->GetNode().position());
}

}  // namespace dinosim
