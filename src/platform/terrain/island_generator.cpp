// The island: a height function built from a noisy coastline, a beach and shelf profile around
// it, rolling plains, hills, ridged mountains around a few seeded centres and bowls for lakes;
// then grass where the ground is dry and gentle, and clusters of trees on dry land.
#include "platform/terrain/island_generator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/digest.h"
#include "platform/core/log.h"
#include "platform/core/parallel_for.h"
#include "platform/core/random.h"
#include "platform/io/kept_file.h"
#include "platform/math/scalar.h"
#include "platform/terrain/noise.h"

namespace dinosim {

namespace {

constexpr float kShelfWidth = 25;   // metres of shallow water (within a metre of the surface)
constexpr float kShelfDrop = 0.8f;  // depth at the shelf's outer edge
constexpr float kSlopeWidth = 70;   // from the shelf down to the sea floor
constexpr float kSeaFloor = 32;     // terrain-relative height far out at sea

float SmoothStep(float edge0, float edge1, float x) {
    const float t = Clamp01((x - edge0) / (edge1 - edge0));
    return t * t * (3 - 2 * t);
}

std::uint64_t SubSeed(std::uint64_t seed, std::uint64_t stream) {
    return seed * 0x9E3779B97F4A7C15ull + stream * 0xBF58476D1CE4E5B9ull + 1;
}

struct Feature {
    Vec2 centre{0};  // relative to the terrain's centre
    float radius = 0;
    float depth = 0;
};

class IslandShape {
  public:
    IslandShape(std::uint64_t seed, const IslandOptions& options)
        : options_(options),
          half_(options.size * 0.5f),
          coast_(SubSeed(seed, 1)),
          plains_(SubSeed(seed, 2)),
          hills_(SubSeed(seed, 3)),
          hillMask_(SubSeed(seed, 4)),
          ridges_(SubSeed(seed, 5)),
          seabed_(SubSeed(seed, 6)) {}

    // Roughly the metres from the coastline, positive inland.
    float Inland(Vec2 p) const {
        const float coast = 0.68f + 0.14f * coast_.Fractal(p.x / 260, p.y / 260, 3);
        return (coast - glm::length(p) / half_) * half_;
    }

    float Height(Vec2 p) const {
        const float water = options_.waterAltitude;
        const float inland = Inland(p);
        float h;
        if (inland < 0) {
            const float out = -inland;
            if (out < kShelfWidth) {
                h = water - kShelfDrop * out / kShelfWidth;
            } else {
                const float s = SmoothStep(kShelfWidth, kShelfWidth + kSlopeWidth, out);
                h = water - kShelfDrop + (kSeaFloor - (water - kShelfDrop)) * s +
                    1.5f * s * seabed_.Fractal(p.x / 60, p.y / 60, 2);
            }
        } else {
            h = water + 1.5f * SmoothStep(0, 20, inland) + 3 * SmoothStep(20, 80, inland);
            // Near the coast the plains' and the hills' weights are zero: what they would add is
            // a zero, so their noise is not sampled (a nonzero height plus a zero is itself).
            const bool sampleAll = h == 0;
            const float plains = SmoothStep(20, 70, inland);
            if (plains != 0 || sampleAll)
                h += 2.5f * plains * plains_.Fractal(p.x / 90, p.y / 90, 3);
            const float hillReach = SmoothStep(60, 200, inland);
            const float hillAmount =
                hillReach != 0 || sampleAll
                    ? hillReach *
                          SmoothStep(-0.15f, 0.35f, hillMask_.Fractal(p.x / 420, p.y / 420, 2))
                    : 0.0f;
            if (hillAmount != 0 || sampleAll)
                h += 38 * hillAmount * (0.5f + 0.5f * hills_.Fractal(p.x / 170, p.y / 170, 4));
            float mountain = 0;
            for (const Feature& m : mountains) {
                mountain = std::max(
                    mountain, SmoothStep(m.radius, m.radius * 0.25f, glm::distance(p, m.centre)));
            }
            if (mountain > 0) h += 100 * mountain * ridges_.Ridged(p.x / 150, p.y / 150, 4);
        }
        for (const Feature& lake : lakes) {
            const float d = glm::distance(p, lake.centre);
            const float r = lake.radius;
            if (d >= 1.8f * r) continue;
            const float q = d / r;
            const float bowl = d < r ? water - lake.depth * (1 - q * q) : water + (d - r) * 0.12f;
            h += (bowl - h) * SmoothStep(1.8f * r, r, d);
        }
        return std::clamp(h, 0.0f, options_.heightRange);
    }

    std::vector<Feature> mountains;
    std::vector<Feature> lakes;

  private:
    IslandOptions options_;
    float half_;
    GradientNoise coast_, plains_, hills_, hillMask_, ridges_, seabed_;
};

void PlaceLakesAndMountains(IslandShape& shape, RandomSource& random, const IslandOptions& o) {
    const float half = o.size * 0.5f;
    const auto apart = [](const Feature& a, const std::vector<Feature>& others, float factor) {
        return std::all_of(others.begin(), others.end(), [&](const Feature& b) {
            return glm::distance(a.centre, b.centre) > factor * (a.radius + b.radius);
        });
    };
    // Lakes well inside the coast, so dry land rings each of them.
    for (int attempt = 0; attempt < 400 && int(shape.lakes.size()) < o.lakeCount; ++attempt) {
        const Feature lake{random.InsideUnitCircle() * (0.5f * half), random.Range(28.0f, 50.0f),
                           random.Range(4.0f, 7.0f)};
        if (shape.Inland(lake.centre) >= 50 + 1.8f * lake.radius && apart(lake, shape.lakes, 2.0f))
            shape.lakes.push_back(lake);
    }
    for (int attempt = 0; attempt < 400 && int(shape.mountains.size()) < o.mountainCount;
         ++attempt) {
        const Feature m{random.InsideUnitCircle() * (0.5f * half), random.Range(90.0f, 150.0f)};
        if (shape.Inland(m.centre) >= 120 && apart(m, shape.mountains, 0.6f) &&
            apart(m, shape.lakes, 1.1f))
            shape.mountains.push_back(m);
    }
    // Steep ground is part of the world: never leave it without a mountain.
    if (shape.mountains.empty() && o.mountainCount > 0) shape.mountains.push_back({Vec2(0), 110});
}

// The heights are most of making an island and the same to the bit for the same seed and
// options, so they are kept between runs (platform/io/kept_file.h) under a name made from them.
struct KeptHeights {
    static_assert(sizeof(IslandOptions) == 36, "a new option: add it to the heights' key below");
    std::uint64_t key;
    std::string name;

    KeptHeights(std::uint64_t seed, const IslandOptions& o) {
        Digest d(seed);
        d.AddValue(o.size).AddValue(o.heightRange).AddValue(o.heightmapResolution);
        d.AddValue(o.detailResolution).AddValue(o.waterAltitude).AddValue(o.mountainCount);
        d.AddValue(o.lakeCount).AddValue(o.treeClusterCount).AddValue(o.centred);
        key = d.value();
        char hex[17];
        std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(key));
        name = std::string("island-") + hex + ".bin";
    }

    bool Read(std::vector<float>& heights) const {
        std::string bytes;
        std::string_view payload;
        if (!ReadKeptFile(name, bytes, payload) ||
            payload.size() != sizeof key + heights.size() * sizeof(float) ||
            std::memcmp(payload.data(), &key, sizeof key) != 0)
            return false;
        std::memcpy(heights.data(), payload.data() + sizeof key, heights.size() * sizeof(float));
        return true;
    }

    void Write(const std::vector<float>& heights) const {
        std::string buffer = KeptFileBuffer(sizeof key + heights.size() * sizeof(float));
        buffer.append(reinterpret_cast<const char*>(&key), sizeof key);
        buffer.append(reinterpret_cast<const char*>(heights.data()),
                      heights.size() * sizeof(float));
        std::string problem;  // not kept: the next start makes them again
        if (!WriteKeptFile(name, buffer, problem)) Log::Info("island heights: " + problem);
    }
};

void PaintDetails(TerrainData& data, std::uint64_t seed, const IslandOptions& o) {
    const GradientNoise grass(SubSeed(seed, 7));
    const GradientNoise flowers(SubSeed(seed, 8));
    const int n = data.detailResolution();
    // Rows are independent: each reads the heights and writes only its own cells.
    ParallelFor(std::size_t(n), [&](std::size_t row) {
        const int y = int(row);
        for (int x = 0; x < n; ++x) {
            const float u = (float(x) + 0.5f) / float(n);
            const float v = (float(y) + 0.5f) / float(n);
            const float above = data.GetInterpolatedHeight(u, v) - o.waterAltitude;
            if (above < 1.0f) continue;  // no grass under water or on the wet beach
            const float steepness = data.GetSteepness(u, v);
            if (steepness >= 30) continue;
            const float fade = 1 - SmoothStep(20, 30, steepness);
            const float lush = 0.6f + 0.4f * grass.Fractal(u * 14, v * 14, 3);
            data.SetDetailDensity(x, y, IslandGenerator::kGrassLayer,
                                  int(std::lround(Clamp01(lush * fade) * 10)));
            if (!(steepness < 15 && above > 1.5f)) continue;  // flowers: gentle, dry ground only
            const float bloom = flowers.Fractal(u * 20, v * 20, 2);
            if (bloom > 0.3f)
                data.SetDetailDensity(x, y, IslandGenerator::kFlowerLayer,
                                      1 + int((bloom - 0.3f) * 10));
        }
    });
}

void PlantTrees(TerrainData& data, RandomSource& random, const IslandOptions& o) {
    data.treePrototypes() = {{"Pine", 0.35f, 10}, {"Broadleaf", 0.55f, 13}};
    auto& trees = data.treeInstances();
    trees.clear();
    const Vec3 size = data.size();
    const auto dryAndGentle = [&](Vec2 uv, float minAbove, float maxSteepness) {
        return uv.x >= 0 && uv.y >= 0 && uv.x <= 1 && uv.y <= 1 &&
               data.GetInterpolatedHeight(uv.x, uv.y) - o.waterAltitude >= minAbove &&
               data.GetSteepness(uv.x, uv.y) <= maxSteepness;
    };
    int clusters = 0;
    for (int attempt = 0; attempt < 40 * o.treeClusterCount && clusters < o.treeClusterCount;
         ++attempt) {
        const Vec2 centre(random.Value(), random.Value());
        if (!dryAndGentle(centre, 3, 20)) continue;
        ++clusters;
        const float radius = random.Range(12.0f, 35.0f);
        const int wanted = random.Range(8, 21);
        const std::size_t first = trees.size();
        for (int t = 0; t < 3 * wanted && int(trees.size() - first) < wanted; ++t) {
            const Vec2 offset = random.InsideUnitCircle() * radius;
            const Vec2 uv = centre + Vec2(offset.x / size.x, offset.y / size.z);
            if (!dryAndGentle(uv, 1.5f, 30)) continue;
            const bool spaced =
                std::none_of(trees.begin(), trees.end(), [&](const TreeInstance& other) {
                    const Vec2 d((other.position.x - uv.x) * size.x,
                                 (other.position.z - uv.y) * size.z);
                    return glm::dot(d, d) < 2.5f * 2.5f;
                });
            if (!spaced) continue;
            TreeInstance tree;
            tree.position = Vec3(uv.x, data.GetInterpolatedHeight(uv.x, uv.y) / size.y, uv.y);
            tree.widthScale = random.Range(0.8f, 1.3f);
            tree.heightScale = random.Range(0.8f, 1.3f);
            tree.rotation = random.Range(0.0f, 360.0f);
            tree.prototypeIndex = random.Range(0, 2);
            trees.push_back(tree);
        }
    }
}

}  // namespace

IslandWorld IslandGenerator::Generate(std::uint64_t seed, const IslandOptions& options) {
    IslandOptions o = options;
    o.size = std::max(o.size, 64.0f);
    o.heightRange = std::max(o.heightRange, o.waterAltitude + 20);
    o.heightmapResolution = std::clamp(o.heightmapResolution, 33, 4097);
    o.detailResolution = std::clamp(o.detailResolution, 0, 4096);

    RandomSource random(SubSeed(seed, 0));
    IslandShape shape(seed, o);
    PlaceLakesAndMountains(shape, random, o);

    const int res = o.heightmapResolution;
    auto data = std::make_shared<TerrainData>(res, Vec3(o.size, o.heightRange, o.size));
    const float half = o.size * 0.5f;
    const float cell = o.size / float(res - 1);
    std::vector<float> heights(std::size_t(res) * std::size_t(res));
    const KeptHeights kept(seed, o);
    if (!kept.Read(heights)) {
        // Rows are independent: the shape only reads its noise and features.
        ParallelFor(std::size_t(res), [&](std::size_t row) {
            const int z = int(row);
            for (int x = 0; x < res; ++x)
                heights[std::size_t(z) * res + x] =
                    shape.Height(Vec2(x * cell - half, z * cell - half));
        });
        kept.Write(heights);
    }
    data->SetHeights(heights);
    data->SetDetailPrototypes({{"Grass"}, {"Flowers"}});
    data->SetDetailResolution(o.detailResolution);
    // Grass is painted when first looked at (the grass meshes, a grazer's search).
    data->SetDetailPainter([seed, o](TerrainData& d) { PaintDetails(d, seed, o); });
    PlantTrees(*data, random, o);

    IslandWorld world;
    world.terrain = data;
    world.terrainPosition = o.centred ? Vec3(-half, 0, -half) : Vec3(0);
    world.waterAltitude = world.terrainPosition.y + o.waterAltitude;
    const Vec2 toWorld(world.terrainPosition.x + half, world.terrainPosition.z + half);
    for (const Feature& lake : shape.lakes) {
        world.lakes.push_back({lake.centre + toWorld, lake.radius,
                               world.terrainPosition.y + shape.Height(lake.centre)});
    }
    // One volume below the water altitude over the whole area (and a margin of open sea).
    constexpr float kMargin = 100;
    WaterBody sea;
    sea.name = "Water";
    sea.min = world.terrainPosition + Vec3(-kMargin, -20, -kMargin);
    sea.max = world.terrainPosition + Vec3(o.size + kMargin, o.waterAltitude, o.size + kMargin);
    sea.surfaceHeight = world.waterAltitude;
    world.waterBodies.push_back(sea);
    // Each lake has a volume of its own over its basin, at its own surface height, so a lake
    // that lies above the sea would still give creatures in it the right surface. Inside the
    // sea's volume too today (every lake is at the water altitude): both report one height.
    for (std::size_t i = 0; i < world.lakes.size(); ++i) {
        const Lake& lake = world.lakes[i];
        WaterBody basin;
        basin.name = "Lake " + std::to_string(i + 1);
        basin.surfaceHeight = world.waterAltitude;
        basin.min =
            Vec3(lake.centre.x - lake.radius, lake.floorHeight - 1, lake.centre.y - lake.radius);
        basin.max =
            Vec3(lake.centre.x + lake.radius, basin.surfaceHeight, lake.centre.y + lake.radius);
        if (basin.max.y > basin.min.y) world.waterBodies.push_back(basin);
    }
    return world;
}

}  // namespace dinosim
