/*
 * Answers ground queries for a terrain placed in the scene and builds its physics colliders. A
 * world position is made relative to the node, divided by the terrain's size and handed to the
 * terrain data, whose height then gets the node's y added back. Enabled terrains share one
 * registry, which they join in OnEnable and leave in OnDisable or on destruction. Replacing the
 * data does not touch the colliders, so SyncCollider and RebuildTreeColliders must be called
 * afterwards.
 */
#include "platform/terrain/terrain.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/node.h"
#include "platform/math/rotation.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/height_field_collider.h"
#include "platform/physics/physics_layers.h"

namespace dinosim {

namespace {

constexpr const char* kTreesNodeName = "Trees";

// The terrain registry: enabled terrains, most recent last.
std::vector<Terrain*>& Registry() {
    static std::vector<Terrain*> terrains;
    return terrains;
}

}  // namespace

Terrain* Terrain::Active() {
    auto& terrains = Registry();
    // When the newest terrain is disabled, the one enabled before it becomes active again; null
    // means none is enabled.
    return terrains.empty() ? nullptr : terrains.back();
}

Terrain::~Terrain() {
    // The registry holds raw pointers, so a terrain destroyed while enabled must take itself out.
    OnDisable();
}

void Terrain::OnEnable() {
    Registry().push_back(this);
}

void Terrain::OnDisable() {
    auto& terrains = Registry();
    // Does nothing if the terrain is absent, so the destructor may repeat an earlier disable.
    terrains.erase(std::remove(terrains.begin(), terrains.end(), this), terrains.end());
}

void Terrain::SetTerrainData(std::shared_ptr<TerrainData> data) {
    data_ = std::move(data);
}

Vec3 Terrain::position() const {
    return GetNode().position();
}

Vec2 Terrain::WorldToNormalized(const Vec3& worldPos) const {
    if (!data_) return Vec2(0);
    const Vec3 local = worldPos - position();
    // With the terrain at x = -512 and 1024 m wide, world x = 256 is 768 m in, giving u = 0.75.
    return Vec2(local.x / data_->size().x, local.z / data_->size().z);
}

float Terrain::SampleHeight(const Vec3& worldPos) const {
    if (!data_) return position().y;
    const Vec2 uv = WorldToNormalized(worldPos);
    return data_->GetInterpolatedHeight(uv.x, uv.y) + position().y;
}

Vec3 Terrain::SampleNormal(const Vec3& worldPos) const {
    if (!data_) return kUp;
    const Vec2 uv = WorldToNormalized(worldPos);
    return data_->GetInterpolatedNormal(uv.x, uv.y);
}

float Terrain::SampleSteepness(const Vec3& worldPos) const {
    if (!data_) return 0;
    const Vec2 uv = WorldToNormalized(worldPos);
    return data_->GetSteepness(uv.x, uv.y);
}

bool Terrain::WorldToDetailCell(const Vec3& worldPos, int& x, int& y) const {
    if (!data_ || data_->detailResolution() <= 0) return false;
    const Vec2 uv = WorldToNormalized(worldPos);
    const float r = float(data_->detailResolution());
    // Floor, not truncation: u * r = -0.3 must become cell -1 and be rejected, where a plain cast
    // would give 0.
    x = int(std::floor(uv.x * r));
    y = int(std::floor(uv.y * r));
    const int last = data_->detailResolution() - 1;
    // The far edge belongs to the last cell.
    if (uv.x == 1.0f) x = last;
    if (uv.y == 1.0f) y = last;
    return x >= 0 && y >= 0 && x <= last && y <= last;
}

Vec3 Terrain::TreeWorldPosition(const TreeInstance& tree) const {
    const Vec3 size = data_ ? data_->size() : Vec3(0);
    // Tree positions are fractions of the terrain's size on each axis, height included.
    return position() + tree.position * size;
}

HeightFieldCollider& Terrain::SyncCollider() {
    Node& node = GetNode();
    HeightFieldCollider* collider = node.GetComponent<HeightFieldCollider>();
    if (!collider) collider = &node.AddComponent<HeightFieldCollider>();
    if (data_) {
        const int r = data_->heightmapResolution();
        collider->SetHeights(data_->heightBuffer(), r, r, Vec2(data_->size().x, data_->size().z));
    }
    return *collider;
}

Node* Terrain::treesNode() const {
    return GetNode().Find(kTreesNodeName);
}

void Terrain::RebuildTreeColliders() {
    if (Node* old = treesNode()) {
        // Out of the world now; gone at the end of the frame.
        old->SetActive(false);
        // The old node lingers until the frame ends, and treesNode() searches by name, so the name
        // is freed for the new node.
        old->SetName("Trees (old)");
        old->Destroy();
    }
    if (!data_) return;
    Node& trees = GetNode().CreateChild(kTreesNodeName);
    trees.SetLayer(PhysicsLayers::kTree);
    // Built switched off so each collider joins the world once, fully set up.
    trees.SetActive(false);
    const auto& prototypes = data_->treePrototypes();
    for (const TreeInstance& tree : data_->treeInstances()) {
        // Trees whose prototype index is out of range get no collider.
        if (tree.prototypeIndex < 0 || tree.prototypeIndex >= int(prototypes.size())) continue;
        const TreePrototype& proto = prototypes[std::size_t(tree.prototypeIndex)];
        Node& node = trees.CreateChild("Tree");
        node.SetLayer(PhysicsLayers::kTree);
        node.SetPosition(TreeWorldPosition(tree));
        node.SetRotation(Euler(0, tree.rotation, 0));
        auto& capsule = node.AddComponent<CapsuleCollider>();
        const float height = proto.height * tree.heightScale;
        capsule.SetRadius(proto.radius * tree.widthScale);
        capsule.SetHeight(height);
        // Raises the capsule by half its height so it stands on the tree's foot: height 8 at scale
        // 1.25 is 10, centred at 5.
        capsule.SetCenter(Vec3(0, height * 0.5f, 0));
    }
    trees.SetActive(true);
}

}  // namespace dinosim
