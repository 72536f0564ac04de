#pragma once
// A terrain's data: a square height map, detail (grass) layers and tree instances.
//
// The height map has `heightmapResolution` samples per side spanning size.x by size.z metres;
// heights are metres above the terrain's own position, in [0, size.y], stored row-major with X
// fastest: heights[z * resolution + x]. Lookups take normalised coordinates (u along X, v
// along Z, each 0..1; outside values are clamped to the edge).
//
// Detail layers are integer density grids of detailResolution² cells over the same area, one
// per detail prototype; cell (x, y) covers u in [x, x+1) / detailResolution and v likewise.
// Tree instances use normalised positions (x, z in 0..1 of the area, y in 0..1 of size.y).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/types.h"

namespace dinosim {

struct DetailPrototype {
    std::string name;  // "Grass", "Flowers", ...
};

struct TreePrototype {
    std::string name;
    float radius = 0.4f;  // trunk collider, metres
    float height = 8;     // collider height, metres
};

struct TreeInstance {
    Vec3 position{0};  // normalised: x, z in 0..1 of the area, y in 0..1 of size.y
    float widthScale = 1;
    float heightScale = 1;
    float rotation = 0;  // yaw, degrees
    int prototypeIndex = 0;
};

class TerrainData {
  public:
    // resolution is clamped to at least 2; sizes to at least 1 cm.
    TerrainData(int heightmapResolution, const Vec3& size);
    TerrainData(const TerrainData&) = delete;
    TerrainData& operator=(const TerrainData&) = delete;

    int heightmapResolution() const { return resolution_; }
    const Vec3& size() const { return size_; }
    // Metres between neighbouring samples along X and Z.
    Vec2 cellSize() const;

    // Heights in metres above the terrain; indices are clamped to the grid.
    float GetHeight(int x, int z) const;
    void SetHeight(int x, int z, float metres);
    // Replaces every height (resolution² values, clamped to [0, size.y]); false and an error in
    // the log for a wrong count.
    bool SetHeights(const std::vector<float>& metres);
    // The height buffer itself, shared with the terrain's collider (see Terrain::SyncCollider).
    std::shared_ptr<const std::vector<float>> heightBuffer() const { return heights_; }

    // Bilinear height in metres above the terrain.
    float GetInterpolatedHeight(float u, float v) const;
    // Unit surface normal, interpolated from the grid's slopes.
    Vec3 GetInterpolatedNormal(float u, float v) const;
    // Both at once, the same values as the two above, the cell and its heights found once (for
    // code that samples many points a frame, such as ground adaptation).
    void GetInterpolatedHeightAndNormal(float u, float v, float& height, Vec3& normal) const;
    // Angle of the surface from horizontal, degrees (0 flat, 90 vertical).
    float GetSteepness(float u, float v) const;

    // Detail layers. Changing the resolution or the prototypes clears every density (and drops
    // a painter still waiting).
    void SetDetailResolution(int resolution);
    int detailResolution() const { return detailResolution_; }
    void SetDetailPrototypes(std::vector<DetailPrototype> prototypes);
    const std::vector<DetailPrototype>& detailPrototypes() const { return detailPrototypes_; }
    int detailPrototypeCount() const { return int(detailPrototypes_.size()); }
    // Densities of a width × height patch, row-major with rows along Z: result[y * width + x]
    // for cell (xBase + x, yBase + y). Cells outside the grid read 0. An unknown layer or a
    // negative size is an error (logged); the patch then reads all 0 (empty for negative sizes).
    std::vector<int> GetDetailLayer(int xBase, int yBase, int width, int height, int layer) const;
    int GetDetailDensity(int x, int y, int layer) const;          // 0 outside the grid
    void SetDetailDensity(int x, int y, int layer, int density);  // clamped to 0..255
    // Writes a patch laid out as GetDetailLayer returns it.
    void SetDetailLayer(int xBase, int yBase, int layer, const std::vector<int>& densities,
                        int width);
    // Paints the densities when they are first wanted rather than now: `paint` runs once, the
    // first time a density is read or written or a height changes (so it sees the heights it
    // would have seen now). A run that never looks at the grass never pays for painting it.
    void SetDetailPainter(std::function<void(TerrainData&)> paint);

    // Trees.
    std::vector<TreePrototype>& treePrototypes() { return treePrototypes_; }
    const std::vector<TreePrototype>& treePrototypes() const { return treePrototypes_; }
    std::vector<TreeInstance>& treeInstances() { return trees_; }
    const std::vector<TreeInstance>& treeInstances() const { return trees_; }

  private:
    float Raw(int x, int z) const { return (*heights_)[std::size_t(z) * resolution_ + x]; }
    // The grid cell under (u, v) (its lower corner) and where in it the point lies (0..1).
    struct Cell {
        int x, z;
        float tx, tz;
    };
    Cell CellAt(float u, float v) const;
    // dh/dx, dh/dz by central differences; `cell` is cellSize()
    Vec2 GradientAt(int x, int z, Vec2 cell) const;
    bool ValidLayer(int layer) const;
    void PaintWaitingDetails() const {
        if (detailPainter_) RunDetailPainter();
    }
    void RunDetailPainter() const;

    int resolution_;
    Vec3 size_;
    std::shared_ptr<std::vector<float>> heights_;
    int detailResolution_ = 0;
    std::vector<DetailPrototype> detailPrototypes_;
    std::vector<std::vector<std::uint8_t>> detailLayers_;
    mutable std::function<void(TerrainData&)> detailPainter_;
    std::vector<TreePrototype> treePrototypes_;
    std::vector<TreeInstance> trees_;
};

}  // namespace dinosim
