#pragma once
// Contacts between round zones, capsule against capsule or sphere, from the closest points of
// their axes: what zones of neighbouring creatures (and the trees' trunks) mostly meet with.
// Bullet gives these pairs its general convex test (GJK), which finds the same closest points
// by iteration; two spheres keep Bullet's own algorithm.
class btCollisionDispatcher;

namespace dinosim::physics_detail {

// Has `dispatcher` use the closest-point contacts for capsule-capsule and capsule-sphere pairs.
void RegisterCapsuleContacts(btCollisionDispatcher& dispatcher);

}  // namespace dinosim::physics_detail
