#pragma once
// Simple meshes built in code: boxes, flat quads and spheres (viewer scenes, debug shapes,
// placeholders). Triangles wind clockwise seen from outside, as the renderer culls.

#include <memory>

#include "platform/math/types.h"
#include "platform/render/mesh.h"

namespace dinosim {

// A box of `size` centred on the origin, with per-face normals and uvs.
std::shared_ptr<Mesh> MakeBoxMesh(const Vec3& size = {1, 1, 1});
// A horizontal quad of `width` (x) by `depth` (z) facing up, centred on the origin; uvs span
// 0..uvRepeat.
std::shared_ptr<Mesh> MakePlaneMesh(float width, float depth, float uvRepeat = 1.0f);
// A UV sphere of `radius`.
std::shared_ptr<Mesh> MakeSphereMesh(float radius = 0.5f, int segments = 16, int rings = 12);

}  // namespace dinosim
