#pragma once
// Contacts between a box (a creature's body core) and a capsule (a neighbour's limb, a tree's
// trunk) from the closest points of the capsule's axis and the box's inner box: Bullet gives
// these pairs its general convex test (GJK, and EPA once they overlap), which finds the same
// points by iteration.
class btCollisionDispatcher;

namespace dinosim::physics_detail {

// Has `dispatcher` use the closest-point contacts for box-capsule pairs.
void RegisterBoxCapsuleContacts(btCollisionDispatcher& dispatcher);

}  // namespace dinosim::physics_detail
