#pragma once
// The skinned body of a creature, made from its skeleton in the bind pose: a trunk lofted along
// tail, spine and neck; a skull and a hinged jaw with teeth or a beak; eyes as their own
// sub-mesh; legs, arms, flippers and toes with claws; wings, fins, flaps, tentacles and shells
// by body plan; and the species' features (horns, frills, crests, sails, plates, spikes, clubs).
// Sub-mesh 0 takes the skin texture (laid out as in skin_atlas.h), sub-mesh 1 the eye texture.
// Every vertex is weighted to the bones whose stretch it lies on, so the mesh follows the
// animation and the game's bone steering.

#include <memory>
#include <vector>

#include "content/template/body_shape.h"

namespace dinosim {

class Mesh;
class Node;

struct BodyMesh {
    std::shared_ptr<Mesh> mesh;
    std::vector<Node*> bones;  // mesh bone i is bones[i]; bones[0] is the root bone
};

// Builds the mesh in the space of `meshSpace` (the renderer's node) with the skeleton's current
// pose as the bind pose.
BodyMesh BuildBodyMesh(const BodyShape& shape, const Node& meshSpace);

}  // namespace dinosim
