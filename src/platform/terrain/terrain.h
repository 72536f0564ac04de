#pragma once
// A terrain in the scene: its TerrainData placed at the node's world position (terrains are
// not rotated or scaled). Samples the ground for game code, keeps its HeightFieldCollider in
// step with the data, and builds one static capsule collider per tree on the "Tree" layer,
// as child nodes of a "Trees" node under the terrain.
//
// Terrain::Active() is the terrain registry: the most recently enabled terrain (main thread).

#include <memory>

#include "platform/core/component.h"
#include "platform/math/types.h"
#include "platform/terrain/terrain_data.h"

namespace dinosim {

class HeightFieldCollider;
class Node;

class Terrain final : public Component {
  public:
    static Terrain* Active();
    ~Terrain() override;

    void SetTerrainData(std::shared_ptr<TerrainData> data);
    TerrainData* terrainData() const { return data_.get(); }
    const std::shared_ptr<TerrainData>& sharedData() const { return data_; }
    Vec3 position() const;

    // World height of the ground below (or above) worldPos: the bilinear height of the grid at
    // its x and z plus the terrain's own y. Positions off the terrain read its edge.
    float SampleHeight(const Vec3& worldPos) const;
    Vec3 SampleNormal(const Vec3& worldPos) const;
    float SampleSteepness(const Vec3& worldPos) const;  // degrees
    // Normalised terrain coordinates (u along X, v along Z) of a world position, unclamped.
    Vec2 WorldToNormalized(const Vec3& worldPos) const;
    // The detail cell under a world position; false when off the terrain.
    bool WorldToDetailCell(const Vec3& worldPos, int& x, int& y) const;
    // World position of a tree instance's foot.
    Vec3 TreeWorldPosition(const TreeInstance& tree) const;

    // Adds (or refreshes) the HeightFieldCollider on this node from the data. Call again after
    // changing heights.
    HeightFieldCollider& SyncCollider();
    // Replaces the tree colliders with one per tree instance of the data.
    void RebuildTreeColliders();
    Node* treesNode() const;

    void OnEnable() override;
    void OnDisable() override;

  private:
    std::shared_ptr<TerrainData> data_;
};

}  // namespace dinosim
