#pragma once
// Whether a zone (a sphere, capsule or box) overlaps a trigger box, such as a water volume.
// A trigger only says that something is inside it, so no contact points are worked out:
// Bullet's general convex test finds the deepest point of a zone wholly inside a large box by
// EPA, which a swimmer's ten zones in the sea paid every step.
class btCollisionDispatcher;

namespace dinosim::physics_detail {

// Has `dispatcher` test spheres, capsules and boxes against box triggers by overlap alone;
// solid boxes keep Bullet's algorithms.
void RegisterTriggerOverlaps(btCollisionDispatcher& dispatcher);

}  // namespace dinosim::physics_detail
