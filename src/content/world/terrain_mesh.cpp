/*
 * Divides a heightmap into square chunks and builds a coloured mesh for one chunk, or an empty
 * mesh that carries only its bounds. TerrainChunkLayout::For settles the division, and the
 * layout's helpers then turn chunk and vertex numbers into heightmap samples. Both builders walk
 * the samples through those helpers, so a change to the helpers reaches the mesh and the outline
 * alike. Surface vertices are stored row by row along x, an order that the triangle indices and
 * the skirt edges rely on.
 */
#include "content/world/terrain_mesh.h"

#include <algorithm>
#include <glm/geometric.hpp>
#include <vector>

#include "content/world/terrain_colors.h"
#include "platform/terrain/noise.h"
#include "platform/terrain/terrain_data.h"

namespace dinosim {

TerrainChunkLayout TerrainChunkLayout::For(const TerrainData& data,
                                           const TerrainMeshOptions& options) {
    TerrainChunkLayout layout;
    layout.resolution = data.heightmapResolution();
    const int intervals = layout.resolution - 1;
    // The heightmap needs at least two samples a side, because intervals is the upper bound of
    // clamps that start at 1.
    layout.step = std::clamp(options.step, 1, intervals);
    const int wanted = std::clamp(options.chunksPerSide, 1, intervals);
    int span = (intervals + wanted - 1) / wanted;
    // Rounded up to a multiple of the step so that a full chunk ends exactly on a sampled vertex.
    // This can lower the chunk count: 512 intervals, 10 chunks wanted and step 16 give a span of
    // 52, then 64, and so 8 chunks.
    span = (span + layout.step - 1) / layout.step * layout.step;
    layout.samplesPerChunk = std::max(span, layout.step);
    layout.chunksPerSide = (intervals + layout.samplesPerChunk - 1) / layout.samplesPerChunk;
    return layout;
}

// The last chunk may be shorter than the others, and a chunk starting past the edge gets 0.
int TerrainChunkLayout::Intervals(int c) const {
    return std::clamp(resolution - 1 - FirstSample(c), 0, samplesPerChunk);
}

// A remainder adds one vertex on the chunk's far border, which SampleOf clamps into place: 10
// intervals at step 4 give 4 vertices, at offsets 0, 4, 8 and 10.
int TerrainChunkLayout::VerticesAlong(int c) const {
    const int n = Intervals(c);
    return n / step + 1 + (n % step != 0 ? 1 : 0);
}

int TerrainChunkLayout::SampleOf(int c, int i) const {
    return FirstSample(c) + std::min(i * step, Intervals(c));
}

namespace {

// Hangs a strip below the edge vertices `edge` (in order along the edge), facing `outward`.
void AddSkirt(Mesh& mesh, const std::vector<std::uint32_t>& edge, const Vec3& outward,
              float depth) {
    for (std::size_t k = 0; k + 1 < edge.size(); ++k) {
        const std::uint32_t a = edge[k], b = edge[k + 1];
        const auto base = std::uint32_t(mesh.positions.size());
        for (const std::uint32_t v : {a, b}) {
            mesh.positions.push_back(mesh.positions[v] - Vec3(0, depth, 0));
            // The edge's own normal and colour are reused so the strip shades like the ground
            // above it.
            mesh.normals.push_back(mesh.normals[v]);
            mesh.colors.push_back(mesh.colors[v]);
        }
        const std::uint32_t a2 = base, b2 = base + 1;
        // Edges are listed by rising x or z, so the same corner order faces outward on some sides
        // and inward on others. On the south edge, (1, 0, 0) × (0, −1, 0) = (0, 0, −1) matches
        // `outward` and keeps the order; on the north edge it opposes and the winding flips.
        const Vec3 n = glm::cross(mesh.positions[b] - mesh.positions[a],
                                  mesh.positions[a2] - mesh.positions[a]);
        if (glm::dot(n, outward) >= 0)
            mesh.indices.insert(mesh.indices.end(), {a, b, a2, b, b2, a2});
        else
            mesh.indices.insert(mesh.indices.end(), {a, a2, b, b, a2, b2});
    }
}

std::shared_ptr<Mesh> NamedChunkMesh(int chunkX, int chunkZ) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "Terrain Chunk " + std::to_string(chunkX) + "," + std::to_string(chunkZ);
    return mesh;
}

}  // namespace

std::shared_ptr<Mesh> BuildTerrainChunkMesh(const TerrainData& data,
                                            const TerrainChunkLayout& chunks, int chunkX,
                                            int chunkZ, const TerrainMeshOptions& options,
                                            int step) {
    TerrainChunkLayout layout = chunks;
    // A positive step changes only the sampling, in a local copy; the chunk's extent stays, so
    // coarser levels cover the same ground. Over 64 intervals, step 4 gives 17 vertices a side and
    // step 16 gives 5.
    if (step > 0) layout.step = step;
    auto mesh = NamedChunkMesh(chunkX, chunkZ);
    const int nx = layout.VerticesAlong(chunkX);
    const int nz = layout.VerticesAlong(chunkZ);
    // Fewer than two vertices along either side enclose no cell, so the mesh is returned empty but
    // named.
    if (nx < 2 || nz < 2) return mesh;

    const Vec2 cell = data.cellSize();
    const float last = float(layout.resolution - 1);
    const int x0 = layout.FirstSample(chunkX), z0 = layout.FirstSample(chunkZ);
    const GradientNoise noise(options.seed);
    const std::size_t count = std::size_t(nx) * std::size_t(nz);
    mesh->positions.reserve(count);
    mesh->normals.reserve(count);
    mesh->colors.reserve(count);
    for (int j = 0; j < nz; ++j) {
        const int z = layout.SampleOf(chunkZ, j);
        for (int i = 0; i < nx; ++i) {
            const int x = layout.SampleOf(chunkX, i);
            const float height = data.GetHeight(x, z);
            // Fractions of the whole terrain rather than of the chunk, so a sample shared by two
            // chunks gets the same normal and colour in both.
            const float u = float(x) / last, v = float(z) / last;
            mesh->positions.emplace_back(float(x - x0) * cell.x, height, float(z - z0) * cell.y);
            mesh->normals.push_back(data.GetInterpolatedNormal(u, v));
            GroundSample ground;
            // Heights are local to the terrain: height 12 with base −5 and water at 2 is 5 m above
            // water.
            ground.aboveWater = height + options.terrainBaseHeight - options.waterAltitude;
            ground.steepness = data.GetSteepness(u, v);
            // The weights sum to 1.3, and GroundColor clamps the result to −1..1.
            ground.variation = noise.Fractal(u * 9.0f, v * 9.0f, 2) * 0.8f +
                               noise.Sample(u * 61.0f, v * 61.0f) * 0.5f;
            mesh->colors.push_back(GroundColor(ground));
        }
    }
    mesh->indices.reserve(std::size_t(nx - 1) * std::size_t(nz - 1) * 6);
    for (int j = 0; j + 1 < nz; ++j) {
        for (int i = 0; i + 1 < nx; ++i) {
            const auto a = std::uint32_t(j * nx + i);  // (x0, z0)
            const auto b = a + std::uint32_t(nx);      // (x0, z1)
            const auto c = b + 1;                      // (x1, z1)
            const auto d = a + 1;                      // (x1, z0)
            // Split along the same diagonal as the collider, from (x1, z0) to (x0, z1), so the
            // drawn ground and the ground creatures stand on agree.
            mesh->indices.insert(mesh->indices.end(), {a, b, d, b, c, d});
        }
    }
    if (options.skirtDepth > 0) {
        std::vector<std::uint32_t> south, north, west, east;
        for (int i = 0; i < nx; ++i) {
            south.push_back(std::uint32_t(i));
            north.push_back(std::uint32_t((nz - 1) * nx + i));
        }
        for (int j = 0; j < nz; ++j) {
            west.push_back(std::uint32_t(j * nx));
            east.push_back(std::uint32_t(j * nx + nx - 1));
        }
        // Skirts come after the surface triangles and only append, so the grid numbers collected
        // above stay valid.
        AddSkirt(*mesh, south, {0, 0, -1}, options.skirtDepth);
        AddSkirt(*mesh, north, {0, 0, 1}, options.skirtDepth);
        AddSkirt(*mesh, west, {-1, 0, 0}, options.skirtDepth);
        AddSkirt(*mesh, east, {1, 0, 0}, options.skirtDepth);
    }
    mesh->RecalculateBounds();
    return mesh;
}

// Leaves the mesh without vertices or indices and samples at layout.step, so the box fits a chunk
// built without a step override.
std::shared_ptr<Mesh> TerrainChunkOutline(const TerrainData& data, const TerrainChunkLayout& layout,
                                          int chunkX, int chunkZ,
                                          const TerrainMeshOptions& options) {
    auto mesh = NamedChunkMesh(chunkX, chunkZ);
    const int nx = layout.VerticesAlong(chunkX);
    const int nz = layout.VerticesAlong(chunkZ);
    if (nx < 2 || nz < 2) return mesh;
    const Vec2 cell = data.cellSize();
    const int x0 = layout.FirstSample(chunkX), z0 = layout.FirstSample(chunkZ);
    Bounds box;
    for (int j = 0; j < nz; ++j) {
        const int z = layout.SampleOf(chunkZ, j);
        for (int i = 0; i < nx; ++i) {
            const int x = layout.SampleOf(chunkX, i);
            const Vec3 p(float(x - x0) * cell.x, data.GetHeight(x, z), float(z - z0) * cell.y);
            box.Encapsulate(p);
            // The skirt hangs below the edge vertices.
            const bool edge = i == 0 || j == 0 || i == nx - 1 || j == nz - 1;
            if (edge && options.skirtDepth > 0) box.Encapsulate(p - Vec3(0, options.skirtDepth, 0));
        }
    }
    // Set directly, as there are no vertices from which to compute it.
    mesh->SetBounds(box);
    return mesh;
}

}  // namespace dinosim
