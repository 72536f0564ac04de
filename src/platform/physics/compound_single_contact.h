#pragma once
// A compound (a creature's zones) against one shape that is not a compound: the terrain, a
// tree's trunk, a water box. Bullet's compound algorithm walks the compound's whole tree
// against the other shape's box (for the terrain, the island's box, which holds every zone),
// asks the child filter for each zone, then walks every zone again to drop the child algorithms
// of zones that have left that box. Here each zone is asked once: the zones the child filter
// keeps off the other shape (most zones of a walker against the terrain) cost one read of their
// shape's stamp, and the others are placed in the world once and run the child algorithm the
// dispatcher picks for them, kept while their box meets the other shape's. Points carry the
// zone's child index and go into the child algorithm's own manifold, as with Bullet's.
namespace dinosim::physics_detail {

class ZoneDispatcher;

// Has `dispatcher` use it for compounds against height fields, capsules, spheres and boxes
// (with the step's placements of each body's zones that the dispatcher keeps).
void RegisterCompoundSingleContacts(ZoneDispatcher& dispatcher);

}  // namespace dinosim::physics_detail
