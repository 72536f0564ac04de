/*
 * Reads both shapes' stamps afresh and leaves the verdict to the stamp comparison.
 */
#include "platform/physics/zone_filter.h"

namespace dinosim::physics_detail {

bool ChildPairCollides(const btCollisionShape* s0, const btCollisionShape* s1) {
    return StampsCollide(StampOf(*s0), StampOf(*s1));
}

}  // namespace dinosim::physics_detail
