/*
 * Derives from a mesh's raw arrays its sub-mesh ranges, bounds and normals, and checks that the
 * arrays agree. Bounds and normals are computed on request, so they lag behind edits to positions
 * or indices until recalculated. None of these methods calls MarkChanged; that stays with the
 * caller.
 */
#include "platform/render/mesh.h"

namespace dinosim {

SubMesh Mesh::GetSubMesh(std::size_t index) const {
    if (subMeshes.empty()) {
        return index == 0 ? SubMesh{0, static_cast<std::uint32_t>(indices.size())} : SubMesh{};
    }
    return index < subMeshes.size() ? subMeshes[index] : SubMesh{};
}

void Mesh::AddSubMesh(const std::vector<std::uint32_t>& triangles) {
    // A mesh whose indices were filled directly gets them as its first sub-mesh.
    if (subMeshes.empty() && !indices.empty()) {
        subMeshes.push_back({0, static_cast<std::uint32_t>(indices.size())});
    }
    // The start is read before the indices are appended. With 6 indices filled directly and 3
    // added, the list becomes {0, 6} and {6, 3}.
    subMeshes.push_back(
        {static_cast<std::uint32_t>(indices.size()), static_cast<std::uint32_t>(triangles.size())});
    indices.insert(indices.end(), triangles.begin(), triangles.end());
}

void Mesh::RecalculateBounds() {
    bounds_ = Bounds{};
    for (const Vec3& p : positions) bounds_.Encapsulate(p);
}

void Mesh::RecalculateNormals() {
    normals.assign(positions.size(), Vec3(0));
    // An incomplete triple at the end is ignored.
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        const std::uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (a >= positions.size() || b >= positions.size() || c >= positions.size()) continue;
        // Clockwise triangles face the viewer in our left-handed space.
        const Vec3 n = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
        // The cross product keeps its full length, twice the triangle's area, which is what gives
        // larger triangles more weight.
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (Vec3& n : normals) {
        const float length = glm::length(n);
        // A vertex that no triangle uses, or whose contributions cancel, sums to zero; it gets
        // straight up instead of a division by zero.
        n = length > 0 ? n / length : Vec3(0, 1, 0);
    }
}

std::string Mesh::Validate() const {
    const std::size_t n = positions.size();
    auto sizeOk = [n](std::size_t s) { return s == 0 || s == n; };
    if (!sizeOk(normals.size())) return "normals do not match the vertex count";
    if (!sizeOk(uvs.size())) return "uvs do not match the vertex count";
    if (!sizeOk(colors.size())) return "colors do not match the vertex count";
    if (!sizeOk(boneWeights.size())) return "bone weights do not match the vertex count";
    if (indices.size() % 3 != 0) return "index count is not a multiple of 3";
    for (std::uint32_t i : indices) {
        if (i >= n) return "index " + std::to_string(i) + " is past the last vertex";
    }
    for (const SubMesh& s : subMeshes) {
        // Widened before adding, so where size_t has 64 bits the sum of two 32-bit values cannot
        // wrap and slip past the check.
        if (std::size_t(s.indexStart) + s.indexCount > indices.size())
            return "a sub-mesh runs past the index array";
    }
    for (const BoneWeights& w : boneWeights) {
        for (int k = 0; k < 4; ++k) {
            // Slots with no weight may name any bone.
            if (w.weights[k] > 0 && w.bones[k] >= bindPoses.size())
                return "bone " + std::to_string(w.bones[k]) + " has no bind pose";
        }
    }
    return {};
}

}  // namespace dinosim
