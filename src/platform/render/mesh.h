#pragma once
// Geometry in the mesh's own space: per-vertex positions, normals, texture coordinates and
// colours, triangle indices split into sub-meshes (one per material), and for skinned meshes up
// to four bone indices and weights per vertex plus each bone's bind pose (the inverse of the
// bone's mesh-space matrix at bind time). Content code fills the arrays, then calls
// `RecalculateBounds()` (and `RecalculateNormals()` if it has none) and `MarkChanged()` after
// later edits, so the renderer re-uploads. Shared between renderers through shared_ptr.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/types.h"
#include "platform/render/bounds.h"

namespace dinosim {

struct SubMesh {
    std::uint32_t indexStart = 0;
    std::uint32_t indexCount = 0;
};

struct BoneWeights {
    std::array<std::uint8_t, 4> bones{0, 0, 0, 0};
    Vec4 weights{1, 0, 0, 0};  // sums to 1
};

class Mesh {
  public:
    std::string name;
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;             // empty or one per vertex
    std::vector<Vec2> uvs;                 // empty or one per vertex
    std::vector<Color> colors;             // empty (white) or one per vertex
    std::vector<std::uint32_t> indices;    // triangles
    std::vector<SubMesh> subMeshes;        // empty: one sub-mesh of all indices
    std::vector<BoneWeights> boneWeights;  // empty, or one per vertex for a skinned mesh
    std::vector<Mat4> bindPoses;           // one per bone of a skinned mesh

    std::size_t vertexCount() const { return positions.size(); }
    std::size_t subMeshCount() const { return subMeshes.empty() ? 1 : subMeshes.size(); }
    SubMesh GetSubMesh(std::size_t index) const;
    // Appends triangles as a new sub-mesh (indices are vertex numbers).
    void AddSubMesh(const std::vector<std::uint32_t>& triangles);

    const Bounds& bounds() const { return bounds_; }
    void SetBounds(const Bounds& b) { bounds_ = b; }
    void RecalculateBounds();
    // Smooth normals from the triangles (area-weighted).
    void RecalculateNormals();

    // Empty when the arrays agree (sizes, index range, bone numbers), else what is wrong.
    std::string Validate() const;

    void MarkChanged() { ++version_; }
    std::uint64_t version() const { return version_; }

  private:
    Bounds bounds_;
    std::uint64_t version_ = 1;
};

}  // namespace dinosim
