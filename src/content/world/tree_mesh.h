#pragma once
// Low-poly trees for the terrain's tree instances: a conifer (a six-sided trunk under stacked
// cones) for prototypes named "Pine", a broadleaf (a trunk under a clump of faceted blobs) for
// every other one. Faces are flat-shaded with vertex colours; each call appends one tree to a
// batch, so a chunk of forest is one mesh and one draw call. Sizes follow the prototype's
// collider height and radius, scaled by the instance, so the drawn trunk stands where the
// capsule collider does.

#include "platform/math/types.h"
#include "platform/render/bounds.h"

namespace dinosim {

class MeshBuilder;
class RandomSource;
struct TreePrototype;

struct TreePlacement {
    Vec3 foot{0};  // in the batch's space
    float widthScale = 1;
    float heightScale = 1;
    float yawDegrees = 0;
};

// Full trees for near views; simple ones (one cone or one blob on a four-sided trunk, about a
// quarter of the triangles) for far batches. Both draw the same tree in the same shade when
// given the same random sequence.
enum class TreeDetail { Full, Simple };

// `random` varies the shape and shade of this one tree.
void AppendTree(MeshBuilder& builder, const TreePrototype& prototype, const TreePlacement& at,
                RandomSource& random, TreeDetail detail = TreeDetail::Full);

// A box (in the batch's space) that holds the tree AppendTree makes for `at` at either detail,
// whatever its random shape: where a batch is never drawn it stands in for the batch's mesh.
Bounds TreeBounds(const TreePrototype& prototype, const TreePlacement& at);

}  // namespace dinosim
