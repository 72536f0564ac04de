#pragma once
// Contacts between two compounds (two creatures' zones) pair of zones by pair of zones. Bullet's
// compound-against-compound algorithm walks both compounds' AABB trees and keeps its child
// algorithms in a hashed pair cache, which for bodies of a handful of zones costs more than the
// zones' own contact tests; ours is a plain loop over the zones whose boxes meet.
class btCollisionDispatcher;

namespace dinosim::physics_detail {

// Has `dispatcher` use the zone-by-zone loop for compound-compound pairs.
void RegisterCompoundContacts(btCollisionDispatcher& dispatcher);

}  // namespace dinosim::physics_detail
