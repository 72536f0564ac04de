#pragma once
// Levels of detail for big static meshes (terrain chunks, tree batches): each entry keeps a
// renderer and its meshes from finest to coarsest, and each frame after animation (before the
// visibility pass) the renderer draws the level for the main camera's distance to its bounds:
// level i while the distance is below switchDistances[i], the coarsest beyond the last. The
// meshes stay uploaded, so a switch costs nothing. Without a main camera nothing changes.

#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"

namespace dinosim {

class MeshLodSwitcher final : public Component {
  public:
    struct Entry {
        Ref<MeshRenderer> renderer;
        std::vector<std::shared_ptr<Mesh>> levels;  // finest first
        WorldBoundsCache finestBox;                 // the finest level's box in the world
    };

    std::vector<float> switchDistances{220};  // metres, one fewer than the levels
    std::vector<Entry> entries;

    // The level for a viewer `distance` metres from the bounds.
    std::size_t LevelFor(float distance) const;
    // Applies the rule for a viewer at `eye` now.
    void Apply(const Vec3& eye);

    void LateUpdate() override;
};

// Distance from a point to a box (0 inside it).
float DistanceToBounds(const Vec3& point, const Bounds& bounds);

}  // namespace dinosim
