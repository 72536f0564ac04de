#pragma once
// Accumulates the vertices and triangles of a skinned mesh: each vertex carries a position in
// mesh space, a texture coordinate and up to four bone influences. Triangles are given with a
// direction that points out of the surface and are wound to face it (clockwise seen from
// outside, as the renderer culls), so shape code never has to think about winding. Build()
// computes smooth normals and bounds and the bind poses of the bones.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/types.h"

namespace dinosim {

class Mesh;
class Node;

// Up to four bones and their weights; weights are normalised when the vertex is added.
struct BoneBlend {
    std::array<int, 4> bone{-1, -1, -1, -1};
    std::array<float, 4> weight{0, 0, 0, 0};

    static BoneBlend One(int bone);
    // Adds `w` to `bone` (merging with an entry it already has); the smallest entry gives way
    // when all four are taken.
    void Add(int bone, float w);
    // this × (1 − t) + other × t.
    static BoneBlend Lerp(const BoneBlend& a, const BoneBlend& b, float t);
    int Main() const;  // the bone with the largest weight, -1 when empty
};

class SkinnedMeshBuilder {
  public:
    static constexpr int kSkinSubMesh = 0;  // drawn with material 0, the skin
    static constexpr int kEyesSubMesh = 1;  // material 1, the eyes

    std::uint32_t AddVertex(const Vec3& position, const Vec2& uv, const BoneBlend& blend);
    const Vec3& Position(std::uint32_t vertex) const { return positions_[vertex]; }

    // A triangle facing `outward` (any vector on the outer side of the surface).
    void AddTriangle(int subMesh, std::uint32_t a, std::uint32_t b, std::uint32_t c,
                     const Vec3& outward);
    // Two triangles a-b-c and a-c-d facing `outward`.
    void AddQuad(int subMesh, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d,
                 const Vec3& outward);

    std::size_t vertexCount() const { return positions_.size(); }
    std::size_t triangleCount(int subMesh) const { return triangles_[subMesh].size() / 3; }

    // The mesh, in the space of `meshSpace` (the renderer's node), skinned to `bones` (vertex
    // bone numbers index this list) in their current pose, which becomes the bind pose.
    std::shared_ptr<Mesh> Build(const std::string& name, const Node& meshSpace,
                                const std::vector<Node*>& bones) const;

  private:
    std::vector<Vec3> positions_;
    std::vector<Vec2> uvs_;
    std::vector<BoneBlend> blends_;
    std::array<std::vector<std::uint32_t>, 2> triangles_;
};

}  // namespace dinosim
