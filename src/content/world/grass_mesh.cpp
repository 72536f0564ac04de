/*
 * Turns detail-layer densities into one batch of blade triangles per square of cells, and thins
 * such a batch for distant views. For each cell the builder draws a tuft count, drops candidates
 * that land too low and passes the rest to AddTuft, which appends a fixed run of vertices and
 * indices. ThinGrassMesh finds tufts by arithmetic on that fixed run, so the two must change
 * together. One random source runs through the whole build, so an added or removed draw moves
 * everything placed after it.
 */
#include "content/world/grass_mesh.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "content/world/mesh_builder.h"
#include "content/world/terrain_colors.h"
#include "platform/core/random.h"
#include "platform/math/scalar.h"
#include "platform/terrain/terrain_data.h"

namespace dinosim {

namespace {

constexpr int kBladesPerTuft = 3;

constexpr Color kRootColor{0.20f, 0.36f, 0.10f, 1};
constexpr Color kTipColor{0.50f, 0.68f, 0.26f, 1};
constexpr Color kPetals[] = {
    {0.98f, 0.88f, 0.25f, 1},  // buttercup yellow
    {0.96f, 0.96f, 0.92f, 1},  // daisy white
    {0.70f, 0.48f, 0.86f, 1},  // violet
    {0.92f, 0.36f, 0.30f, 1},  // poppy red
};

struct Tuft {
    Vec3 root;  // in the patch's space
    Vec3 normal;
    float height;
    float spin;  // degrees
    Color rootColor;
    Color tipColor;
};

void AddTuft(MeshBuilder& builder, const Tuft& t, RandomSource& random) {
    for (int b = 0; b < kBladesPerTuft; ++b) {
        // Half a turn is shared among the blades, because a two-sided blade turned by 180 degrees
        // lies along the same line. A spin of 10 gives blades at 10, 70 and 130 degrees.
        const float angle = (t.spin + float(b) * (180.0f / kBladesPerTuft)) * Deg2Rad;
        const Vec3 across(std::cos(angle), 0, std::sin(angle));
        const float width = 0.09f + random.Value() * 0.06f;
        // Blades lean a little outward so a tuft reads as a clump, not a spike.
        const Vec3 lean = Vec3(-across.z, 0, across.x) * (random.Range(-0.25f, 0.25f) * t.height);
        const Vec3 tip = t.root + Vec3(0, t.height * random.Range(0.75f, 1.0f), 0) + lean;
        builder.TwoSidedTriangle(t.root - across * width, t.root + across * width, tip, t.normal,
                                 t.rootColor, t.tipColor);
    }
}

}  // namespace

std::shared_ptr<Mesh> BuildGrassPatchMesh(const TerrainData& data, int firstX, int firstY,
                                          int count, const GrassOptions& options) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "Grass " + std::to_string(firstX) + "," + std::to_string(firstY);
    const int resolution = data.detailResolution();
    if (resolution <= 0 || count <= 0 || options.grassLayer < 0 ||
        options.grassLayer >= data.detailPrototypeCount()) {
        return mesh;
    }
    const bool flowers =
        options.flowerLayer >= 0 && options.flowerLayer < data.detailPrototypeCount();
    const std::vector<int> grass =
        data.GetDetailLayer(firstX, firstY, count, count, options.grassLayer);
    // Without a flower layer, zeros of the same length let both arrays share one index.
    const std::vector<int> bloom =
        flowers ? data.GetDetailLayer(firstX, firstY, count, count, options.flowerLayer)
                : std::vector<int>(grass.size(), 0);
    const Vec2 cell(data.size().x / float(resolution), data.size().z / float(resolution));
    // The first cell's row-major number is added to the scaled seed, so patches of one grid that
    // start at different cells get different seeds. At resolution 512, a patch at (16, 32) adds 32
    // × 512 + 16 = 16400.
    RandomSource random(options.seed * 0x9E3779B97F4A7C15ull +
                        std::uint64_t(firstY) * std::uint64_t(resolution) + std::uint64_t(firstX));
    MeshBuilder builder(*mesh);
    // Room for the most tufts the densities allow, so the patch grows without reallocating.
    std::size_t mostTufts = 0;
    // Rounding up covers the chance of one extra tuft below: density 5 at 0.22 expects 1.1 tufts
    // and reserves 2. A cell adds at most one flower.
    for (std::size_t at = 0; at < grass.size(); ++at) {
        mostTufts +=
            std::size_t(std::max(0.0f, std::ceil(float(grass[at]) * options.tuftsPerDensity)));
        mostTufts += bloom[at] > 0 ? 1 : 0;
    }
    mesh->positions.reserve(mostTufts * kBladesPerTuft * 3);
    mesh->normals.reserve(mostTufts * kBladesPerTuft * 3);
    mesh->colors.reserve(mostTufts * kBladesPerTuft * 3);
    // Twice as many indices as vertices, because both windings of a blade share its three
    // vertices.
    mesh->indices.reserve(mostTufts * kBladesPerTuft * 6);

    for (int y = 0; y < count; ++y) {
        for (int x = 0; x < count; ++x) {
            const std::size_t at = std::size_t(y) * std::size_t(count) + std::size_t(x);
            const int density = grass[at];
            const float expected = float(density) * options.tuftsPerDensity;
            int tufts = int(expected);
            // The fraction becomes a probability, so sparse cells keep the right average: an
            // expected 1.1 gives one tuft, and a second about one time in ten.
            if (random.Value() < expected - float(tufts)) ++tufts;
            int blooms = 0;
            if (bloom[at] > 0 && random.Value() < float(bloom[at]) * options.flowerChance)
                blooms = 1;
            for (int k = 0; k < tufts + blooms; ++k) {
                const Vec2 local((float(x) + random.Value()) * cell.x,
                                 (float(y) + random.Value()) * cell.y);
                // Positions are local to the patch, but height and normal lookups take fractions
                // of the whole terrain, so the patch's corner is added back first.
                const float u = (float(firstX) * cell.x + local.x) / data.size().x;
                const float v = (float(firstY) * cell.y + local.y) / data.size().z;
                const float ground = data.GetInterpolatedHeight(u, v);
                if (ground < options.minHeight) continue;
                Tuft t;
                // Sunk 3 cm because a blade's base is level and would otherwise show a gap where
                // the ground falls away.
                t.root = Vec3(local.x, ground - 0.03f, local.y);
                t.normal = data.GetInterpolatedNormal(u, v);
                t.spin = random.Range(0.0f, 180.0f);
                // Sparse cells grow shorter grass: density 4 gives 0.55 + 0.45 × 0.4 = 0.73 of
                // full height, and 10 or more gives all of it. A flower in a cell without grass
                // gets 0.55.
                const float lushness = 0.55f + 0.45f * float(std::min(density, 10)) / 10.0f;
                t.height = options.bladeHeight * lushness * random.Range(0.7f, 1.2f);
                const float shade = random.Range(-0.12f, 0.12f);
                t.rootColor = Mix(kRootColor, TerrainColors::kLushGrass, 0.3f + shade);
                t.tipColor = Mix(kTipColor, TerrainColors::kDryGrass, 0.25f + shade);
                if (k >= tufts) {
                    // A flower: a taller stalk with a petal-coloured tip.
                    t.height *= 1.15f;
                    t.tipColor = kPetals[random.Range(0, int(std::size(kPetals)))];
                }
                AddTuft(builder, t, random);
            }
        }
    }
    mesh->RecalculateBounds();
    return mesh;
}

// Expects a mesh laid out as BuildGrassPatchMesh leaves it. With keepEvery 3, a patch of seven
// tufts keeps tufts 0, 3 and 6; values below 1 keep them all.
std::shared_ptr<Mesh> ThinGrassMesh(const Mesh& patch, int keepEvery) {
    auto thin = std::make_shared<Mesh>();
    thin->name = patch.name + " (thin)";
    keepEvery = std::max(keepEvery, 1);
    // Tufts are laid out one after another: kBladesPerTuft blades of three vertices and six
    // indices each.
    constexpr std::size_t kVertices = kBladesPerTuft * 3, kIndices = kBladesPerTuft * 6;
    const std::size_t tufts = patch.vertexCount() / kVertices;
    for (std::size_t t = 0; t < tufts; t += std::size_t(keepEvery)) {
        // Must be taken before this tuft's vertices are appended. The subtraction may wrap, and
        // the unsigned addition below wraps back: for t = 3 with 9 vertices already copied the
        // offset is 9 − 27 = −18, so index 30 becomes 12.
        const auto offset = std::uint32_t(thin->positions.size()) - std::uint32_t(t * kVertices);
        for (std::size_t v = t * kVertices; v < (t + 1) * kVertices; ++v) {
            thin->positions.push_back(patch.positions[v]);
            thin->normals.push_back(patch.normals[v]);
            thin->colors.push_back(patch.colors[v]);
        }
        for (std::size_t i = t * kIndices; i < (t + 1) * kIndices; ++i)
            thin->indices.push_back(patch.indices[i] + offset);
    }
    thin->RecalculateBounds();
    return thin;
}

}  // namespace dinosim
