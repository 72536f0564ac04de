/*
 * Holds a terrain's height grid and its grass densities, and interpolates heights, normals and
 * slopes between samples. Heights are in metres, clamped to 0 … size_.y and stored row by row
 * along z. Lookups by normalised u and v go through CellAt, which clamps them to the grid and
 * yields a cell plus the fractions inside it. Densities can be filled late: a painter set with
 * SetDetailPainter waits until a density is read or written or a height is set, and runs before
 * that access goes on.
 */
#include "platform/terrain/terrain_data.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/log.h"
#include "platform/math/scalar.h"

namespace dinosim {

// At least two samples per side guarantee one cell to interpolate in, and the minimum size keeps
// divisions by the size or cell size away from zero. The ground starts flat at height 0.
TerrainData::TerrainData(int heightmapResolution, const Vec3& size)
    : resolution_(std::max(heightmapResolution, 2)),
      size_(glm::max(size, Vec3(0.01f))),
      heights_(std::make_shared<std::vector<float>>(std::size_t(resolution_) * resolution_, 0.0f)) {
}

Vec2 TerrainData::cellSize() const {
    // Samples sit on both edges, so there is one gap fewer than samples: 513 samples over 1024 m
    // are 2 m apart. The result's y is the spacing along z.
    return Vec2(size_.x, size_.z) / float(resolution_ - 1);
}

float TerrainData::GetHeight(int x, int z) const {
    return Raw(std::clamp(x, 0, resolution_ - 1), std::clamp(z, 0, resolution_ - 1));
}

void TerrainData::SetHeight(int x, int z, float metres) {
    if (x < 0 || z < 0 || x >= resolution_ || z >= resolution_) return;
    // The waiting painter may read heights, so it runs before this write changes them.
    PaintWaitingDetails();
    (*heights_)[std::size_t(z) * resolution_ + x] = std::clamp(metres, 0.0f, size_.y);
}

bool TerrainData::SetHeights(const std::vector<float>& metres) {
    // A grid of the wrong size is refused whole, leaving the heights and the waiting painter as
    // they were.
    if (metres.size() != heights_->size()) {
        Log::Error("TerrainData::SetHeights: expected " + std::to_string(heights_->size()) +
                   " heights, got " + std::to_string(metres.size()));
        return false;
    }
    PaintWaitingDetails();
    for (std::size_t i = 0; i < metres.size(); ++i)
        (*heights_)[i] = std::clamp(metres[i], 0.0f, size_.y);
    return true;
}

TerrainData::Cell TerrainData::CellAt(float u, float v) const {
    const float fx = Clamp01(u) * float(resolution_ - 1);
    const float fz = Clamp01(v) * float(resolution_ - 1);
    // Stopping at the second-last sample keeps x0 + 1 inside the grid. With 513 samples, u = 1
    // gives fx = 512, so x0 = 511 and the fraction is 1, which lands exactly on the last sample.
    const int x0 = std::min(int(fx), resolution_ - 2);
    const int z0 = std::min(int(fz), resolution_ - 2);
    return {x0, z0, fx - float(x0), fz - float(z0)};
}

float TerrainData::GetInterpolatedHeight(float u, float v) const {
    const auto [x0, z0, tx, tz] = CellAt(u, v);
    // Blends along x on both rows, then along z. Corners 10 and 14 in front with tx = 0.25 give
    // 11; with 20 at the back and tz = 0.5 the height is 15.5.
    const float front = Raw(x0, z0) + (Raw(x0 + 1, z0) - Raw(x0, z0)) * tx;
    const float back = Raw(x0, z0 + 1) + (Raw(x0 + 1, z0 + 1) - Raw(x0, z0 + 1)) * tx;
    return front + (back - front) * tz;
}

Vec2 TerrainData::GradientAt(int x, int z, Vec2 cell) const {
    // Central differences, in metres of rise per metre. At an edge the missing neighbour is
    // replaced by the sample itself, and the divisor counts the real gap, 1 instead of 2, so the
    // slope becomes one-sided rather than halved.
    const int xl = std::max(x - 1, 0), xr = std::min(x + 1, resolution_ - 1);
    const int zl = std::max(z - 1, 0), zr = std::min(z + 1, resolution_ - 1);
    return Vec2((Raw(xr, z) - Raw(xl, z)) / (float(xr - xl) * cell.x),
                (Raw(x, zr) - Raw(x, zl)) / (float(zr - zl) * cell.y));
}

Vec3 TerrainData::GetInterpolatedNormal(float u, float v) const {
    // Blend the slopes, not the normals, so a surface whose slope varies linearly (a
    // paraboloid) gets its exact normal everywhere inside the grid.
    const auto [x0, z0, tx, tz] = CellAt(u, v);
    const Vec2 cell = cellSize();
    const Vec2 front = glm::mix(GradientAt(x0, z0, cell), GradientAt(x0 + 1, z0, cell), tx);
    const Vec2 back = glm::mix(GradientAt(x0, z0 + 1, cell), GradientAt(x0 + 1, z0 + 1, cell), tx);
    const Vec2 g = glm::mix(front, back, tz);
    // The upward normal of a height surface is (-slope x, 1, -slope z), scaled to unit length.
    return glm::normalize(Vec3(-g.x, 1, -g.y));
}

void TerrainData::GetInterpolatedHeightAndNormal(float u, float v, float& height,
                                                 Vec3& normal) const {
    // Gives the same results as GetInterpolatedHeight and GetInterpolatedNormal, but finds the
    // cell and gathers the samples once. A change to the formulas there must be repeated here.
    const auto [x0, z0, tx, tz] = CellAt(u, v);
    // The 4 × 4 heights around the cell, clamped at the grid's edges as GradientAt clamps them.
    const float* heights = heights_->data();
    const int last = resolution_ - 1;
    int xs[4], zs[4];
    for (int i = 0; i < 4; ++i) {
        // For x0 = 0 this gives 0, 0, 1, 2. The repeated index makes the divisor below 1 at the
        // edge, as in GradientAt.
        xs[i] = std::clamp(x0 - 1 + i, 0, last);
        zs[i] = std::clamp(z0 - 1 + i, 0, last);
    }
    float h[4][4];  // [z][x]
    for (int j = 0; j < 4; ++j) {
        const float* row = heights + std::size_t(zs[j]) * resolution_;
        for (int i = 0; i < 4; ++i) h[j][i] = row[xs[i]];
    }
    // The cell's own corners are the middle four of the block, from h[1][1] to h[2][2].
    const float front = h[1][1] + (h[1][2] - h[1][1]) * tx;
    const float back = h[2][1] + (h[2][2] - h[2][1]) * tx;
    height = front + (back - front) * tz;

    // GradientAt of the cell's four corners (x0 + a, z0 + b), each by central differences.
    const Vec2 cell = cellSize();
    auto gradient = [&](int a, int b) {
        const int x = 1 + a, z = 1 + b;
        return Vec2((h[z][x + 1] - h[z][x - 1]) / (float(xs[x + 1] - xs[x - 1]) * cell.x),
                    (h[z + 1][x] - h[z - 1][x]) / (float(zs[z + 1] - zs[z - 1]) * cell.y));
    };
    const Vec2 gf = glm::mix(gradient(0, 0), gradient(1, 0), tx);
    const Vec2 gb = glm::mix(gradient(0, 1), gradient(1, 1), tx);
    const Vec2 g = glm::mix(gf, gb, tz);
    normal = glm::normalize(Vec3(-g.x, 1, -g.y));
}

float TerrainData::GetSteepness(float u, float v) const {
    const Vec3 n = GetInterpolatedNormal(u, v);
    // The angle between the normal and straight up: a slope of 1 gives n.y of about 0.707, so 45°.
    // The clamp keeps rounding just past 1 from making acos return NaN.
    return std::acos(std::clamp(n.y, -1.0f, 1.0f)) * Rad2Deg;
}

// --- detail layers ---------------------------------------------------------------------

void TerrainData::SetDetailResolution(int resolution) {
    detailResolution_ = std::max(resolution, 0);
    // Goes through SetDetailPrototypes to reallocate the layers, so changing the resolution also
    // zeroes the densities and drops a waiting painter.
    SetDetailPrototypes(std::move(detailPrototypes_));
}

void TerrainData::SetDetailPrototypes(std::vector<DetailPrototype> prototypes) {
    // A waiting painter is discarded without running, so set the resolution and prototypes first
    // and the painter last.
    detailPainter_ = nullptr;
    detailPrototypes_ = std::move(prototypes);
    const std::size_t cells = std::size_t(detailResolution_) * std::size_t(detailResolution_);
    detailLayers_.assign(detailPrototypes_.size(), std::vector<std::uint8_t>(cells, 0));
}

bool TerrainData::ValidLayer(int layer) const {
    return layer >= 0 && layer < int(detailLayers_.size());
}

void TerrainData::SetDetailPainter(std::function<void(TerrainData&)> paint) {
    // An earlier painter still waiting runs now, so its densities are not lost when the new one
    // replaces it.
    PaintWaitingDetails();
    detailPainter_ = std::move(paint);
}

void TerrainData::RunDetailPainter() const {
    // Taken first: the painter writes through SetDetailDensity, which must not run it again.
    const auto paint = std::move(detailPainter_);
    // A moved-from std::function may still hold something, so it is emptied explicitly.
    detailPainter_ = nullptr;
    // Densities are data the reader is owed, not a visible change of this object's state.
    paint(const_cast<TerrainData&>(*this));
}

int TerrainData::GetDetailDensity(int x, int y, int layer) const {
    // Even this const read may fill the layers, the first time after a painter is set.
    PaintWaitingDetails();
    if (!ValidLayer(layer) || x < 0 || y < 0 || x >= detailResolution_ || y >= detailResolution_)
        return 0;
    return detailLayers_[layer][std::size_t(y) * detailResolution_ + x];
}

void TerrainData::SetDetailDensity(int x, int y, int layer, int density) {
    PaintWaitingDetails();
    if (!ValidLayer(layer) || x < 0 || y < 0 || x >= detailResolution_ || y >= detailResolution_)
        return;
    // Densities are stored as bytes, so 300 is kept as 255 and -5 as 0.
    detailLayers_[layer][std::size_t(y) * detailResolution_ + x] =
        std::uint8_t(std::clamp(density, 0, 255));
}

std::vector<int> TerrainData::GetDetailLayer(int xBase, int yBase, int width, int height,
                                             int layer) const {
    if (width < 0 || height < 0) {
        Log::Error("TerrainData::GetDetailLayer: negative patch size " + std::to_string(width) +
                   " x " + std::to_string(height));
        return {};
    }
    // The patch may overhang the grid; cells outside it stay 0. An unknown layer also yields a
    // zero patch of the requested size, whereas a negative size yields an empty vector.
    std::vector<int> out(std::size_t(width) * std::size_t(height), 0);
    if (!ValidLayer(layer)) {
        Log::Error("TerrainData::GetDetailLayer: no detail layer " + std::to_string(layer) +
                   " (the terrain has " + std::to_string(detailPrototypeCount()) + ")");
        return out;
    }
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            out[std::size_t(y) * width + x] = GetDetailDensity(xBase + x, yBase + y, layer);
    }
    return out;
}

void TerrainData::SetDetailLayer(int xBase, int yBase, int layer, const std::vector<int>& densities,
                                 int width) {
    if (width <= 0 || !ValidLayer(layer)) return;
    // Rows come from whole multiples of the width: 10 densities at width 4 write two rows and
    // ignore the last two values. Cells off the grid are skipped by SetDetailDensity.
    const int height = int(densities.size() / std::size_t(width));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            SetDetailDensity(xBase + x, yBase + y, layer, densities[std::size_t(y) * width + x]);
    }
}

}  // namespace dinosim
