#include "scenes/parade/parade_placement.h"

#include <algorithm>
#include <cmath>

#include "platform/terrain/terrain.h"
#include "platform/terrain/terrain_data.h"

namespace dinosim {

namespace {

constexpr float kGridStep = 6;         // metres between candidate points
constexpr float kMaxLandSlope = 0.2f;  // |normal.x|, |normal.z|: gentle ground only
constexpr float kMinWaterDepth = 6;    // below the surface, for the largest swimmers
constexpr float kDryMargin = 2;        // above the water line

bool FarFromAll(const std::vector<Vec3>& spots, const Vec3& p, float spacing) {
    return std::all_of(spots.begin(), spots.end(), [&](const Vec3& q) {
        return glm::distance(Vec2(p.x, p.z), Vec2(q.x, q.z)) >= spacing;
    });
}

bool IsGentle(const Vec3& normal) {
    return std::abs(normal.x) < kMaxLandSlope && std::abs(normal.z) < kMaxLandSlope;
}

// Water spots need open water around them too, so a swimmer circling does not beach.
bool DeepAround(const Terrain& terrain, const Vec3& p, float waterAltitude, float radius) {
    for (int i = 0; i < 8; ++i) {
        const float a = static_cast<float>(i) * 0.785398f;
        const Vec3 q{p.x + radius * std::cos(a), 0, p.z + radius * std::sin(a)};
        if (terrain.SampleHeight(q) > waterAltitude - kMinWaterDepth) return false;
    }
    return true;
}

}  // namespace

ParadeSpots FindParadeSpots(const Terrain& terrain, float waterAltitude, int landCount,
                            int waterCount, float spacing) {
    const Vec3 origin = terrain.position();
    const Vec3 size = terrain.terrainData()->size();
    const Vec3 centre = origin + Vec3(size.x / 2, 0, size.z / 2);

    // Candidates ordered by distance from the middle, so the parade gathers in one area (each
    // distance worked out once, not at every comparison of the sort).
    struct Candidate {
        Vec3 at;
        float distance;
    };
    std::vector<Candidate> candidates;
    for (float x = origin.x + kGridStep; x < origin.x + size.x - kGridStep; x += kGridStep) {
        for (float z = origin.z + kGridStep; z < origin.z + size.z - kGridStep; z += kGridStep) {
            candidates.push_back({{x, 0, z}, glm::distance(Vec2(x, z), Vec2(centre.x, centre.z))});
        }
    }
    // A stable sort by distance, made as rings a metre wide (in grid order within each) sorted
    // one at a time: the same order, without sorting the whole grid at once.
    std::vector<std::size_t> ringStart;
    for (const Candidate& c : candidates) {
        const std::size_t ring = static_cast<std::size_t>(c.distance) + 1;
        if (ring >= ringStart.size()) ringStart.resize(ring + 1, 0);
        ++ringStart[ring];
    }
    for (std::size_t r = 1; r < ringStart.size(); ++r) ringStart[r] += ringStart[r - 1];
    std::vector<Candidate> ordered(candidates.size());
    {
        std::vector<std::size_t> next(ringStart.begin(), ringStart.end() - 1);
        for (const Candidate& c : candidates)
            ordered[next[static_cast<std::size_t>(c.distance)]++] = c;
    }
    const auto byDistance = [](const Candidate& a, const Candidate& b) {
        return a.distance < b.distance;
    };

    ParadeSpots spots;
    std::size_t sortedUpTo = 0;  // rings before this index are in order
    for (std::size_t i = 0; i < ordered.size(); ++i) {
        if (i == sortedUpTo) {
            const std::size_t ring = static_cast<std::size_t>(ordered[i].distance);
            sortedUpTo = ringStart[ring + 1];
            std::stable_sort(ordered.begin() + std::ptrdiff_t(i),
                             ordered.begin() + std::ptrdiff_t(sortedUpTo), byDistance);
        }
        Vec3 p = ordered[i].at;
        const float h = terrain.SampleHeight(p);
        // The slope matters only to a land spot still wanted on dry ground.
        if (static_cast<int>(spots.land.size()) < landCount && h > waterAltitude + kDryMargin &&
            IsGentle(terrain.SampleNormal(p)) && FarFromAll(spots.land, p, spacing)) {
            p.y = h;
            spots.land.push_back(p);
        } else if (static_cast<int>(spots.water.size()) < waterCount &&
                   h < waterAltitude - kMinWaterDepth &&
                   DeepAround(terrain, p, waterAltitude, 3 * spacing) &&
                   FarFromAll(spots.water, p, spacing)) {
            p.y = waterAltitude;
            spots.water.push_back(p);
        }
        if (static_cast<int>(spots.land.size()) >= landCount &&
            static_cast<int>(spots.water.size()) >= waterCount) {
            break;
        }
    }
    return spots;
}

}  // namespace dinosim
