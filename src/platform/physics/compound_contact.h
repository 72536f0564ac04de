#pragma once
// Contacts between two compounds (two creatures' zones) pair of zones by pair of zones. Bullet's
// compound-against-compound algorithm walks both compounds' AABB trees and keeps its child
// algorithms in a hashed pair cache, which for bodies of a handful of zones costs more than the
// zones' own contact tests; ours is a plain loop over the zones whose boxes meet.
namespace dinosim::physics_detail {

class ZoneDispatcher;

// Has `dispatcher` use the zone-by-zone loop for compound-compound pairs (its placements of
// each body's zones are shared by all the pairs of a step).
void RegisterCompoundContacts(ZoneDispatcher& dispatcher);

}  // namespace dinosim::physics_detail
