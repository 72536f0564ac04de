/*
 * Answers radius queries with a uniform grid over x and z; height plays no part. Near first calls
 * Refresh, which returns at once while the physics step and the registry size are those of the
 * last build, and otherwise records the positions in entries_ and groups their indices by cell.
 * Near then reads the cells under the query's square, drops what lies outside the widened circle
 * and sorts the rest. The result vector is a member shared by all queries, so a caller must finish
 * with one list before asking for another.
 */
#include "creature/ai/creature_grid.h"

#include <algorithm>
#include <cmath>

#include "creature/creature.h"
#include "creature/manager.h"
#include "platform/core/node.h"
#include "platform/core/time.h"

namespace dinosim {

namespace {
// Keeps a degenerate world (creatures spread over thousands of kilometres) from asking for
// millions of cells; far outliers then share the edge cells.
constexpr int kMaxCellsPerSide = 256;
}  // namespace

CreatureGrid& CreatureGrid::For(Manager& manager) {
    if (CreatureGrid* grid = manager.GetNode().GetComponent<CreatureGrid>()) return *grid;
    return manager.GetNode().AddComponent<CreatureGrid>();
}

const std::vector<Creature*>& CreatureGrid::Near(const Vec3& centre, float radius) {
    result_.clear();
    Manager* manager = GetNode().GetComponent<Manager>();
    if (!manager) return result_;
    Refresh(*manager);
    // Zero columns mean that Refresh built no cells; the entries then go out unfiltered, which the
    // caller's own distance test allows for.
    if (!useGrid || columns_ == 0) {
        for (const Entry& e : entries_) result_.push_back(e.creature);
        return result_;
    }
    const float r = radius + kMargin;
    // With minX_ at −120, a centre at x = 0 and radius 50, r is 60 and the columns run from 1 to
    // 3. Clamping sends a query beyond the border to the edge cells, where Refresh also puts its
    // outliers.
    const int c0 = std::clamp(int(std::floor((centre.x - r - minX_) / kCellSize)), 0, columns_ - 1);
    const int c1 = std::clamp(int(std::floor((centre.x + r - minX_) / kCellSize)), 0, columns_ - 1);
    const int r0 = std::clamp(int(std::floor((centre.z - r - minZ_) / kCellSize)), 0, rows_ - 1);
    const int r1 = std::clamp(int(std::floor((centre.z + r - minZ_) / kCellSize)), 0, rows_ - 1);
    // Entry indices of the covered cells, put back into registry order.
    std::vector<std::uint32_t>& picked = scratch_;
    picked.clear();
    for (int row = r0; row <= r1; ++row) {
        for (int col = c0; col <= c1; ++col) {
            const std::size_t cell = std::size_t(row) * columns_ + col;
            for (std::uint32_t i = starts_[cell]; i < starts_[cell + 1]; ++i) {
                const Entry& e = entries_[cells_[i]];
                const float dx = e.x - centre.x, dz = e.z - centre.z;
                if (dx * dx + dz * dz <= r * r) picked.push_back(cells_[i]);
            }
        }
    }
    std::sort(picked.begin(), picked.end());
    for (std::uint32_t i : picked) result_.push_back(entries_[i].creature);
    return result_;
}

void CreatureGrid::Refresh(Manager& manager) {
    const std::uint64_t step = Time::fixedStepCount();
    if (step == builtAtStep_ && manager.creaturesList.size() == builtForCount_) return;
    builtAtStep_ = step;
    builtForCount_ = manager.creaturesList.size();

    // Compares the nodes themselves, so a replacement at equal size is noticed too. A node without
    // a creature still gets a null entry, because creatures_[i] must match registered_[i].
    if (registered_ != manager.creaturesList) {
        registered_ = manager.creaturesList;
        creatures_.clear();
        for (const NodeRef& ref : registered_) {
            Node* node = ref.Get();
            creatures_.emplace_back(node ? node->GetComponent<Creature>() : nullptr);
        }
    }

    entries_.clear();
    float maxX = 0, maxZ = 0;
    for (std::size_t i = 0; i < registered_.size(); ++i) {
        Node* node = registered_[i].Get();
        if (!node || node->destroyPending()) continue;
        Creature* c = creatures_[i].Get();
        if (!c) continue;
        const Vec3 p = node->position();
        if (entries_.empty()) {
            minX_ = maxX = p.x;
            minZ_ = maxZ = p.z;
        }
        minX_ = std::min(minX_, p.x), maxX = std::max(maxX, p.x);
        minZ_ = std::min(minZ_, p.z), maxZ = std::max(maxZ, p.z);
        entries_.push_back({c, p.x, p.z});
    }
    // An extent that is not finite has no valid conversion to int, so the grid is left without
    // columns.
    if (entries_.empty() || !std::isfinite(maxX - minX_) || !std::isfinite(maxZ - minZ_)) {
        columns_ = rows_ = 0;
        return;
    }
    // A spread of 120 m gives 2 + 1 = 3 columns, and a single creature gives one.
    columns_ = std::clamp(int((maxX - minX_) / kCellSize) + 1, 1, kMaxCellsPerSide);
    rows_ = std::clamp(int((maxZ - minZ_) / kCellSize) + 1, 1, kMaxCellsPerSide);
    auto cellOf = [&](const Entry& e) {
        const int col = std::clamp(int((e.x - minX_) / kCellSize), 0, columns_ - 1);
        const int row = std::clamp(int((e.z - minZ_) / kCellSize), 0, rows_ - 1);
        return std::size_t(row) * columns_ + col;
    };
    // Counting sort by cell; entries enter their cell in registry order.
    starts_.assign(std::size_t(columns_) * rows_ + 1, 0);
    // Counting one place late makes the running sum yield each cell's start: cells holding 2, 0
    // and 3 entries give 0, 2, 0, 3 and then 0, 2, 2, 5.
    for (const Entry& e : entries_) ++starts_[cellOf(e) + 1];
    for (std::size_t i = 1; i < starts_.size(); ++i) starts_[i] += starts_[i - 1];
    cells_.resize(entries_.size());
    // A copy serves as the write cursors, since Near still needs starts_ unchanged.
    fill_.assign(starts_.begin(), starts_.end() - 1);
    for (std::uint32_t i = 0; i < entries_.size(); ++i) cells_[fill_[cellOf(entries_[i])]++] = i;
}

}  // namespace dinosim
