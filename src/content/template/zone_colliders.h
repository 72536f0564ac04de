#pragma once
// The body-zone colliders of a creature: child nodes of its bones, named by zone as the combat
// code reads them. A name beginning with "jaw" is the biting jaw (and the jaw that is bitten),
// "head" the skull, "root" the body core (it pushes and is pushed but takes no damage; a shell
// counts as core), and every other name ("neck", "tail", "leg", "arm", "wing", "fin") a zone
// whose bites hurt by the tail rule. The colliders follow the animated bones inside the
// creature's one rigid body.
//
// A plan is made once per species from the measured body and placed on every instance.

#include <string>
#include <vector>

#include "content/template/body_shape.h"

namespace dinosim {

class Node;

// The zone names of the body core and of the legs (thighs) of walkers and flyers.
inline constexpr const char* kCoreZone = "root";
inline constexpr const char* kLegZone = "leg";

struct ZoneCollider {
    enum class Shape { Box, Capsule, Sphere };

    std::string bone;  // the bone the collider's node hangs under
    std::string zone;  // the node's name
    Shape shape = Shape::Capsule;
    Vec3 localPosition{0};  // in the bone's space
    Quat localRotation{1, 0, 0, 0};
    Vec3 size{1};                // box: full extents
    float radius = 0;            // capsule (along the node's Z) and sphere
    float height = 0;            // capsule, caps included
    bool touchesTerrain = true;  // false: passes through the ground (it meets bodies only)
};

// The zones of a body: root, head, jaw, neck, tail, legs, arms, wings and fins, as the body has
// them.
std::vector<ZoneCollider> PlanZoneColliders(const BodyShape& shape);

// Creates the collider nodes under the bones found (by name) below `rootBone`, on the default
// layer. A plan entry whose bone is missing is skipped. Returns how many were placed.
int PlaceZoneColliders(Node& rootBone, const std::vector<ZoneCollider>& plan);

}  // namespace dinosim
