/*
 * Collects vertices in parallel arrays and triangle indices per submesh, then turns them into a
 * Mesh. AddVertex returns the index that the triangle calls expect, so vertices must be added
 * before the triangles that use them. BoneBlend keeps each vertex's influences unscaled while
 * shapes are laid; Build scales them to a sum of one and records the bones' current pose. Build
 * only reads the builder, so its contents remain afterwards.
 */
#include "content/template/skinned_mesh_builder.h"

#include <algorithm>

#include "platform/core/node.h"
#include "platform/render/mesh.h"

namespace dinosim {

BoneBlend BoneBlend::One(int bone) {
    BoneBlend b;
    b.bone[0] = bone;
    b.weight[0] = 1;
    return b;
}

void BoneBlend::Add(int b, float w) {
    // Written as !(w > 0) so that NaN is refused along with zero and negative weights. Unused
    // entries, with bone -1, are skipped too, which lets Lerp pass all four slots blindly.
    if (b < 0 || !(w > 0)) return;
    for (int i = 0; i < 4; ++i) {
        if (bone[i] == b) {
            weight[i] += w;
            return;
        }
    }
    // Empty slots weigh 0, so they are found first. With all four taken, a newcomer replaces the
    // lightest only if it is heavier: adding 0.15 to 0.4, 0.3, 0.2, 0.1 drops the 0.1, and the sum
    // of 1.05 is evened out in Build.
    int slot = 0;
    for (int i = 1; i < 4; ++i) {
        if (weight[i] < weight[slot]) slot = i;
    }
    if (bone[slot] >= 0 && weight[slot] >= w) return;
    bone[slot] = b;
    weight[slot] = w;
}

BoneBlend BoneBlend::Lerp(const BoneBlend& a, const BoneBlend& b, float t) {
    BoneBlend out;
    for (int i = 0; i < 4; ++i) out.Add(a.bone[i], a.weight[i] * (1 - t));
    for (int i = 0; i < 4; ++i) out.Add(b.bone[i], b.weight[i] * t);
    return out;
}

int BoneBlend::Main() const {
    int best = -1;
    float w = 0;
    for (int i = 0; i < 4; ++i) {
        // The comparison is strict, so on a tie the earlier slot wins.
        if (bone[i] >= 0 && weight[i] > w) best = bone[i], w = weight[i];
    }
    return best;
}

std::uint32_t SkinnedMeshBuilder::AddVertex(const Vec3& position, const Vec2& uv,
                                            const BoneBlend& blend) {
    positions_.push_back(position);
    uvs_.push_back(uv);
    blends_.push_back(blend);
    return static_cast<std::uint32_t>(positions_.size() - 1);
}

void SkinnedMeshBuilder::AddTriangle(int subMesh, std::uint32_t a, std::uint32_t b, std::uint32_t c,
                                     const Vec3& outward) {
    const Vec3 n = glm::cross(positions_[b] - positions_[a], positions_[c] - positions_[a]);
    if (glm::dot(n, n) < 1e-14f) return;  // collapsed (at a pole): nothing to draw
    // An out-of-range submesh number goes to the nearest of the two lists.
    auto& list = triangles_[std::clamp(subMesh, 0, 1)];
    // Clockwise seen from outside: the cross product of the edges points out.
    if (glm::dot(n, outward) >= 0) {
        list.insert(list.end(), {a, b, c});
    } else {
        list.insert(list.end(), {a, c, b});
    }
}

void SkinnedMeshBuilder::AddQuad(int subMesh, std::uint32_t a, std::uint32_t b, std::uint32_t c,
                                 std::uint32_t d, const Vec3& outward) {
    AddTriangle(subMesh, a, b, c, outward);
    AddTriangle(subMesh, a, c, d, outward);
}

std::shared_ptr<Mesh> SkinnedMeshBuilder::Build(const std::string& name, const Node& meshSpace,
                                                const std::vector<Node*>& bones) const {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = name;
    mesh->positions = positions_;
    mesh->uvs = uvs_;
    mesh->boneWeights.reserve(blends_.size());
    // A vertex names its bones in a byte: a bone past the 256th (or past the list) cannot be
    // named and gives its weight up to the others.
    const int boneLimit = static_cast<int>(std::min<std::size_t>(bones.size(), 256));
    for (const BoneBlend& blend : blends_) {
        BoneWeights w;
        float total = 0;
        auto usable = [&](int i) { return blend.bone[i] >= 0 && blend.bone[i] < boneLimit; };
        // Only nameable bones count toward the total. A vertex with 0.6 on bone 300 and 0.4 on
        // bone 2 totals 0.4, so bone 2 ends up with the full weight of 1.
        for (int i = 0; i < 4; ++i) total += usable(i) ? blend.weight[i] : 0.0f;
        for (int i = 0; i < 4; ++i) {
            const bool used = usable(i) && total > 0;
            w.bones[i] = static_cast<std::uint8_t>(used ? blend.bone[i] : 0);
            w.weights[i] = used ? blend.weight[i] / total : 0.0f;
        }
        if (total <= 0) w.weights = Vec4(1, 0, 0, 0);  // unweighted: follows the first bone
        mesh->boneWeights.push_back(w);
    }
    // Both submeshes are added even when one is empty, so that their order keeps matching the skin
    // and eye material numbers.
    for (const auto& triangles : triangles_) mesh->AddSubMesh(triangles);
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();

    const Mat4 toMesh = meshSpace.worldToLocalMatrix();
    mesh->bindPoses.reserve(bones.size());
    for (const Node* bone : bones) {
        // The bind pose takes a point from mesh space into the bone's own space. Multiplied by the
        // bone's present transform it cancels out, so the mesh keeps its modelled shape until a
        // bone moves.
        mesh->bindPoses.push_back(glm::inverse(toMesh * bone->localToWorldMatrix()));
    }
    return mesh;
}

}  // namespace dinosim
