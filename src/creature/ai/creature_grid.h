#pragma once
// A spatial index of the creature registry for the AI's searches. A search asks for the
// creatures whose root lies within a radius of a point and gets them in registry order, so it
// picks the same winner as walking `Manager::creaturesList` from the start would, but looks only
// at the cells the radius covers instead of at every creature.
//
// The grid lives beside the manager (a component on its node, added on first use) and is rebuilt
// lazily: at the first query of each physics step, or sooner when the registry changed size.
// Roots are binned where they stood at that rebuild; queries widen the radius by a small margin
// to cover what moved since, and every search still tests the exact distance itself.

#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/math/types.h"

namespace dinosim {

class Creature;
class Manager;

class CreatureGrid final : public Component {
  public:
    // Cells are this wide (metres); searches reach 50 to 200.
    static constexpr float kCellSize = 50;
    // How far a root may have moved within a step and still be found.
    static constexpr float kMargin = 10;

    // The grid beside `manager`, added to its node on first use.
    static CreatureGrid& For(Manager& manager);

    // Forces a rebuild at the next query (after moving creatures by hand, in tools and tests).
    void MarkDirty() { builtAtStep_ = ~std::uint64_t{0}; }

    // Off: queries walk the whole registry (the reference the grid must agree with).
    bool useGrid = true;

    // The registered creatures whose root may lie within `radius` of `centre`, in registry
    // order (a superset: the caller tests the distance). Valid until the next query.
    const std::vector<Creature*>& Near(const Vec3& centre, float radius);

  private:
    struct Entry {
        Creature* creature;
        float x, z;
    };
    void Refresh(Manager& manager);

    // The creature on each registered node, looked up again only when the registry changes
    // (finding a component on a node is the costly part of a rebuild).
    std::vector<NodeRef> registered_;
    std::vector<Ref<Creature>> creatures_;

    std::vector<Entry> entries_;         // registry order
    std::vector<std::uint32_t> cells_;   // entry indices grouped by cell, each group in order
    std::vector<std::uint32_t> starts_;  // per cell: first index into cells_ (+ one end mark)
    std::vector<Creature*> result_;
    std::vector<std::uint32_t> scratch_;
    std::vector<std::uint32_t> fill_;
    float minX_ = 0, minZ_ = 0;
    int columns_ = 0, rows_ = 0;
    std::uint64_t builtAtStep_ = ~std::uint64_t{0};
    std::size_t builtForCount_ = 0;
};

}  // namespace dinosim
