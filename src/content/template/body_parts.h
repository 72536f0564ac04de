#pragma once
// Internal to the body mesh builder (content/template): the parts a creature's body is made
// of, each laid into the same mesh from the measured BodyShape.

#include "content/template/body_shape.h"
#include "content/template/mesh_shapes.h"
#include "content/template/skinned_mesh_builder.h"

namespace dinosim::body_parts {

struct Build {
    const BodyShape& shape;
    SkinnedMeshBuilder& mesh;
};

void AddTrunk(Build& b);
void AddHead(Build& b);        // skull, jaw, eyes, teeth, beak
void AddLimbs(Build& b);       // legs, arms, flippers, toes and claws
void AddAppendages(Build& b);  // wings, fins, flaps, frontal claws, tentacles, shells
void AddFeatures(Build& b);    // horns, frills, crests, sails, plates, spikes, clubs …

// Shared helpers.
float Smooth(float t);
// A skull or jaw cross-section profile point: s along the mouth line, height and width as
// shares of the skull's.
struct ProfilePoint {
    float s, height, width;
};
// The skull's top at fraction s of the mouth line (for features that sit on the head).
Vec3 SkullTop(const BodyShape& shape, float s);
float SkullHalfWidth(const BodyShape& shape, float s);
float SkullHeight(const BodyShape& shape, float s);
// Where limbs and attachments take their hide coordinates: the trunk's t at a point.
float HideTAt(const BodyShape& shape, const Vec3& point);

}  // namespace dinosim::body_parts
