#pragma once
// Appends coloured geometry to a Mesh: the world builders batch many small shapes (grass
// tufts, tree trunks and canopies) into one mesh per chunk, so a chunk costs one draw call.
// Triangles wind clockwise seen from the front, as the renderer culls.

#include <cstdint>

#include "platform/math/types.h"
#include "platform/render/mesh.h"

namespace dinosim {

class MeshBuilder {
  public:
    explicit MeshBuilder(Mesh& mesh) : mesh_(mesh) {}

    // Adds one vertex and returns its number.
    std::uint32_t Vertex(const Vec3& position, const Vec3& normal, const Color& color);
    void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);
    // A flat-shaded triangle (its own three vertices, the face normal); a, b, c clockwise seen
    // from the front.
    void FlatTriangle(const Vec3& a, const Vec3& b, const Vec3& c, const Color& color);
    // A flat-shaded triangle whose front faces along `outward` (the corners are reordered if
    // needed), for closed shapes built from rings and hulls.
    void FlatTriangleFacing(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& outward,
                            const Color& color);
    // The same triangle seen from both sides, both faces lit with `normal` (thin leaves and
    // blades read as part of the surface they grow from).
    void TwoSidedTriangle(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& normal,
                          const Color& base, const Color& tip);

    Mesh& mesh() { return mesh_; }

  private:
    Mesh& mesh_;
};

}  // namespace dinosim
