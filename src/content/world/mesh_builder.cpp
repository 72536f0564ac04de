#include "content/world/mesh_builder.h"

#include <glm/geometric.hpp>

namespace dinosim {

std::uint32_t MeshBuilder::Vertex(const Vec3& position, const Vec3& normal, const Color& color) {
    const auto index = static_cast<std::uint32_t>(mesh_.positions.size());
    mesh_.positions.push_back(position);
    mesh_.normals.push_back(normal);
    mesh_.colors.push_back(color);
    return index;
}

void MeshBuilder::Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    mesh_.indices.insert(mesh_.indices.end(), {a, b, c});
}

void MeshBuilder::FlatTriangle(const Vec3& a, const Vec3& b, const Vec3& c, const Color& color) {
    // With Y up, X right and Z forward, corners clockwise seen from the front give a cross
    // product that points out of the front face.
    Vec3 n = glm::cross(b - a, c - a);
    const float length = glm::length(n);
    n = length > 1e-12f ? n / length : kUp;
    Triangle(Vertex(a, n, color), Vertex(b, n, color), Vertex(c, n, color));
}

void MeshBuilder::FlatTriangleFacing(const Vec3& a, const Vec3& b, const Vec3& c,
                                     const Vec3& outward, const Color& color) {
    if (glm::dot(glm::cross(b - a, c - a), outward) >= 0)
        FlatTriangle(a, b, c, color);
    else
        FlatTriangle(a, c, b, color);
}

void MeshBuilder::TwoSidedTriangle(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& normal,
                                   const Color& base, const Color& tip) {
    // a and b at the base, c the tip.
    const std::uint32_t ia = Vertex(a, normal, base);
    const std::uint32_t ib = Vertex(b, normal, base);
    const std::uint32_t ic = Vertex(c, normal, tip);
    Triangle(ia, ib, ic);
    Triangle(ia, ic, ib);
}

}  // namespace dinosim
