/*
 * Builds box, plane and sphere meshes with normals, texture coordinates and clockwise triangles.
 * The box and plane are made of quads that own their four vertices, which keeps box edges hard;
 * the sphere shares vertices across a grid of rings and segments, which makes it smooth. Each mesh
 * gets its bounds recalculated last, once its positions are in place.
 */
#include "platform/render/primitive_meshes.h"

#include <cmath>
#include <numbers>

namespace dinosim {

namespace {

// Adds a quad with corners a, b, c, d (clockwise seen from the front).
void AddQuad(Mesh& mesh, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 normal) {
    // Taken before the corners are added, so the indices point at this quad's own vertices: the
    // second quad has base 4 and adds 4, 5, 6 and 4, 6, 7.
    const auto base = static_cast<std::uint32_t>(mesh.positions.size());
    mesh.positions.insert(mesh.positions.end(), {a, b, c, d});
    mesh.normals.insert(mesh.normals.end(), 4, normal);
    mesh.uvs.insert(mesh.uvs.end(), {Vec2(0, 0), Vec2(0, 1), Vec2(1, 1), Vec2(1, 0)});
    mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

}  // namespace

std::shared_ptr<Mesh> MakeBoxMesh(const Vec3& size) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "Box";
    const Vec3 h = size * 0.5f;
    // Each face: corners clockwise when seen from outside along -normal.
    AddQuad(*mesh, {-h.x, -h.y, -h.z}, {-h.x, h.y, -h.z}, {h.x, h.y, -h.z}, {h.x, -h.y, -h.z},
            {0, 0, -1});
    AddQuad(*mesh, {h.x, -h.y, h.z}, {h.x, h.y, h.z}, {-h.x, h.y, h.z}, {-h.x, -h.y, h.z},
            {0, 0, 1});
    AddQuad(*mesh, {-h.x, -h.y, h.z}, {-h.x, h.y, h.z}, {-h.x, h.y, -h.z}, {-h.x, -h.y, -h.z},
            {-1, 0, 0});
    AddQuad(*mesh, {h.x, -h.y, -h.z}, {h.x, h.y, -h.z}, {h.x, h.y, h.z}, {h.x, -h.y, h.z},
            {1, 0, 0});
    AddQuad(*mesh, {-h.x, h.y, -h.z}, {-h.x, h.y, h.z}, {h.x, h.y, h.z}, {h.x, h.y, -h.z},
            {0, 1, 0});
    AddQuad(*mesh, {-h.x, -h.y, h.z}, {-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, -h.y, h.z},
            {0, -1, 0});
    mesh->RecalculateBounds();
    return mesh;
}

std::shared_ptr<Mesh> MakePlaneMesh(float width, float depth, float uvRepeat) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "Plane";
    const float x = width * 0.5f, z = depth * 0.5f;
    AddQuad(*mesh, {-x, 0, -z}, {-x, 0, z}, {x, 0, z}, {x, 0, -z}, {0, 1, 0});
    // Scaling is enough because AddQuad's coordinates are 0 or 1.
    for (Vec2& uv : mesh->uvs) uv *= uvRepeat;
    mesh->RecalculateBounds();
    return mesh;
}

std::shared_ptr<Mesh> MakeSphereMesh(float radius, int segments, int rings) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "Sphere";
    // Smaller counts could not enclose a volume, and zero would divide by zero below.
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    const float pi = std::numbers::pi_v<float>;
    for (int r = 0; r <= rings; ++r) {
        const float v = static_cast<float>(r) / rings;
        const float polar = v * pi;  // 0 at the top
        // One extra column repeats the first one's positions with u = 1, so the texture closes at
        // the seam instead of running backwards to 0. The default 16 by 12 sphere has 17 * 13 =
        // 221 vertices.
        for (int s = 0; s <= segments; ++s) {
            const float u = static_cast<float>(s) / segments;
            const float azimuth = u * 2 * pi;
            const Vec3 n(std::sin(polar) * std::sin(azimuth), std::cos(polar),
                         std::sin(polar) * std::cos(azimuth));
            mesh->positions.push_back(n * radius);
            mesh->normals.push_back(n);
            mesh->uvs.emplace_back(u, 1 - v);
        }
    }
    const auto stride = static_cast<std::uint32_t>(segments + 1);
    for (std::uint32_t r = 0; r < static_cast<std::uint32_t>(rings); ++r) {
        for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
            // `b` lies directly below `a`, one ring on. With 16 segments the stride is 17, so r =
            // 1, s = 2 gives a = 19, b = 36 and triangles 19, 37, 20 and 19, 36, 37. At the poles
            // a ring shrinks to a point, so one triangle of each cell there has practically no
            // area.
            const std::uint32_t a = r * stride + s, b = a + stride;
            mesh->indices.insert(mesh->indices.end(), {a, b + 1, a + 1, a, b, b + 1});
        }
    }
    mesh->RecalculateBounds();
    return mesh;
}

}  // namespace dinosim
