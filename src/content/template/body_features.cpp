// The species' own features on top of the body plan: horns, frills, crests, domes, sails, back
// plates, spikes, tail clubs and tail spikes, armour and osteoderm rows, feathers, the sawfish
// rostrum and the tooth whorl. Each is sized from the head or the trunk it sits on and weighted
// to the bones under it.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "content/template/body_parts.h"

namespace dinosim::body_parts {

namespace {

// Adds a species' optional ornaments to a body whose shape is already worked out. AddFeatures runs
// the builders one after another; each checks the species' feature flags and the bones or trunk it
// needs, then appends geometry to the shared b.mesh. They read b.shape and not each other's
// results, so their order sets only the order of the geometry. Some flags change meaning in
// combination: Frill, for example, turns Spikes from back spikes into frill spikes. Most parts are
// sunk slightly into the body so that no gap shows at the root.
constexpr float kPi = std::numbers::pi_v<float>;

bool Has(const BodyShape& shape, BodyFeature f) {
    return shape.species->HasFeature(f);
}

// Normalising a zero vector would give NaN coordinates, so anything no longer than 1e-6 falls back
// to straight up.
Vec3 Dir(const Vec3& v) {
    return glm::length(v) > 1e-6f ? glm::normalize(v) : Vec3(0, 1, 0);
}

// Full weight on one bone makes a feature move rigidly with the skull. Call it only after HasHead,
// which rules out a negative bone index.
BoneBlend HeadBlend(const BodyShape& shape) {
    return BoneBlend::One(shape.head.head);
}

// A negative index means the skeleton lacks that bone. All three are required together, even by
// features that are weighted to the skull alone.
bool HasHead(const BodyShape& shape) {
    return shape.head.head >= 0 && shape.head.jaw >= 0 && shape.head.tip >= 0;
}

// A flat plate through `outline` (points around its edge) and its centre, both faces drawn.
void AddPlate(Build& b, const Vec3& centre, const std::vector<Vec3>& outline,
              const BoneBlend& blend, const UvRect& uv) {
    // The inner row repeats the centre once per outline point, so the strip between the rows
    // collapses into a fan of triangles. Nothing joins the last outline point back to the first:
    // callers pass an open arc whose ends lie at the root. One blend for every point keeps the
    // plate rigid.
    std::vector<std::vector<MembranePoint>> grid(2);
    for (std::size_t i = 0; i < outline.size(); ++i) {
        // Spreads the texture evenly along the outline: five points get 0, 0.25, 0.5, 0.75 and 1.
        // The lower bound of 1 avoids dividing by zero for a single point.
        const float f = static_cast<float>(i) / std::max<std::size_t>(outline.size() - 1, 1);
        grid[0].push_back({centre, blend, uv.At(0, f)});
        grid[1].push_back({outline[i], blend, uv.At(1, f)});
    }
    AddMembrane(b.mesh, grid);
}

// --- head features -------------------------------------------------------------------------------

void AddHorns(Build& b) {
    const BodyShape& shape = b.shape;
    if (!Has(shape, BodyFeature::Horns) || !HasHead(shape)) return;
    const HeadShape& h = shape.head;
    const bool frilled = Has(shape, BodyFeature::Frill);
    // Frill and Spikes together swap the emphasis: brow horns shrink from 0.5 to 0.15 of the head
    // length while the nose horn grows from 0.14 to 0.45.
    const bool bigNose = frilled && Has(shape, BodyFeature::Spikes);  // a styracosaur
    const float L = h.length;
    for (float sideSign : {1.0f, -1.0f}) {
        // Positions along the skull run from 0 at the back towards 1 at the snout, so 0.16 is near
        // the back and 0.78 below is on the nose. Negative values reach behind the skull.
        const Vec3 base =
            SkullTop(shape, 0.16f) + h.side * (sideSign * 0.45f * SkullHalfWidth(shape, 0.16f));
        if (frilled) {
            // Brow horns sweeping forward and up over the face.
            const float length = (bigNose ? 0.15f : 0.5f) * L;
            const Vec3 dir = Dir(h.forward * 0.7f + h.up * 0.75f + h.side * (sideSign * 0.15f));
            AddCurvedCone(b.mesh, base, base + dir * length, h.forward * (0.15f * length),
                          0.07f * L, HeadBlend(shape), skin_atlas::kKeratin, 6);
        } else {
            // Short horns over the eyes, out and up.
            const float length = 0.22f * L;
            const Vec3 dir = Dir(h.side * (sideSign * 0.8f) + h.up * 0.7f);
            AddCone(b.mesh, base, base + dir * length, 0.07f * L, HeadBlend(shape),
                    skin_atlas::kKeratin, 6);
        }
    }
    // Only frilled heads get a nose horn; the others end up with just the pair over the eyes.
    if (frilled) {
        const Vec3 nose = SkullTop(shape, 0.78f);
        const float length = (bigNose ? 0.45f : 0.14f) * L;
        // The root starts 0.05 of the head length below the skull surface, which hides the cone's
        // wide end. The bend vector points backward here, while on the brow horns it points
        // forward.
        AddCurvedCone(b.mesh, nose - h.up * (0.05f * L),
                      nose + Dir(h.up + h.forward * 0.25f) * length, -h.forward * (0.1f * length),
                      (bigNose ? 0.09f : 0.05f) * L, HeadBlend(shape), skin_atlas::kKeratin, 6);
    }
}

void AddFrill(Build& b) {
    const BodyShape& shape = b.shape;
    if (!Has(shape, BodyFeature::Frill) || !HasHead(shape)) return;
    const HeadShape& h = shape.head;
    const float L = h.length;
    // Horns also enlarge the frill, so the flag affects both builders.
    const bool big = Has(shape, BodyFeature::Horns);
    // A shield rising up and back from the back of the skull.
    const Vec3 centre = SkullTop(shape, -0.05f) - h.up * (0.35f * h.height);
    // Equal parts up and back tilt the shield 45 degrees from the head's own axes.
    const Vec3 rise = Dir(h.up * 0.7f - h.forward * 0.7f);
    const float height = (big ? 0.62f : 0.45f) * L;
    const float width = (big ? 0.6f : 0.45f) * L;
    std::vector<Vec3> rim;
    const int steps = 10;
    for (int i = 0; i <= steps; ++i) {
        // Sweeps from -108 to 108 degrees, with 0 (i = 5) at the top of the shield. Going past 90
        // brings the rim's ends below the centre, so the shield wraps round the sides of the
        // skull.
        const float a = -0.6f * kPi + 1.2f * kPi * static_cast<float>(i) / steps;
        // The last term bends the shield backward away from its top: nothing at 0 degrees, about
        // 0.13 of the head length at the two ends.
        rim.push_back(centre + h.side * (std::sin(a) * width) + rise * (std::cos(a) * height) -
                      h.forward * (0.1f * L * (1 - std::cos(a))));
    }
    AddPlate(b, centre, rim, HeadBlend(shape), skin_atlas::kMembrane);
    if (Has(shape, BodyFeature::Spikes)) {
        // Long spikes along the top of the frill.
        for (int i = 2; i <= steps - 2; i += 2) {
            // Steps of two from 2 to 8 give four spikes, at about -65, -22, 22 and 65 degrees. The
            // low ends of the rim stay bare.
            const Vec3 base = rim[i];
            const Vec3 out = Dir(base - centre);
            AddCone(b.mesh, base - out * (0.05f * L), base + out * (0.4f * L), 0.05f * L,
                    HeadBlend(shape), skin_atlas::kKeratin, 5);
        }
    }
}

void AddCrest(Build& b) {
    const BodyShape& shape = b.shape;
    if (!Has(shape, BodyFeature::Crest) || !HasHead(shape)) return;
    const HeadShape& h = shape.head;
    const float L = h.length;
    // The body plan is tested before the beak, so a beaked quadruped gets the tube crest and not
    // the rounded one.
    const BodyPlan plan = shape.species->bodyPlan;
    if (plan == BodyPlan::Flyer) {
        // A blade sweeping back from the skull.
        const Vec3 base = SkullTop(shape, 0.05f);
        const Vec3 tip = base + Dir(-h.forward + h.up * 0.45f) * (0.55f * L);
        // The base serves as the fan's centre; the outline runs from the front edge on the skull
        // over the top to the swept tip and back to the rear.
        AddPlate(b, base,
                 {SkullTop(shape, 0.35f), base + h.up * (0.12f * L), tip,
                  base - h.forward * (0.15f * L)},
                 HeadBlend(shape), skin_atlas::kMembrane);
    } else if (plan == BodyPlan::Quadruped || plan == BodyPlan::Sauropod) {
        // A hollow tube crest running back from the snout past the skull.
        std::vector<Ring> rings;
        const Vec3 start = SkullTop(shape, 0.45f);
        const Vec3 end = SkullTop(shape, -0.1f) + Dir(-h.forward + h.up * 0.25f) * (0.9f * L);
        for (int i = 0; i <= 4; ++i) {
            const float f = static_cast<float>(i) / 4;
            Ring r;
            // The sine term arches the tube: 0.12 of the head length above the straight line at
            // the middle, nothing at either end.
            r.centre = start + (end - start) * f + h.up * (0.12f * L * std::sin(kPi * f));
            // Every ring uses the direction from start to end rather than the local curve, so the
            // rings stay parallel and the tube cannot twist.
            FrameAlong(end - start, h.up, r.side, r.up);
            r.size = Section::Round(0.09f * L * (1 - 0.6f * f));
            // The taper alone would leave 0.036 of the head length at the far end; this narrows it
            // to 0.02 for a nearly pointed tip.
            if (i == 4) r.size = Section::Round(0.02f * L);
            r.blend = HeadBlend(shape);
            // The skin coordinate runs from 1 at the snout end down to the head's own h.t at the
            // rear, so the tube takes its hide from the head's part of the skin.
            r.t = h.t + (1 - h.t) * (1 - f);
            rings.push_back(r);
        }
        LoftStyle style;
        style.segments = 8;
        AddLoft(b.mesh, rings, style);
    } else if (Has(shape, BodyFeature::Beak)) {
        // One rounded crest over the beak (an oviraptor).
        const Vec3 base = SkullTop(shape, 0.35f);
        std::vector<Vec3> rim;
        for (int i = 0; i <= 8; ++i) {
            // Half a circle from front (0) to back (180 degrees), so both ends of the rim lie
            // level with the base and the flat side sits on the skull.
            const float a = kPi * static_cast<float>(i) / 8;
            rim.push_back(base + h.forward * (std::cos(a) * 0.32f * L) +
                          h.up * (std::sin(a) * 0.35f * L));
        }
        AddPlate(b, base, rim, HeadBlend(shape), skin_atlas::kMembrane);
    } else {
        // Twin thin crests along the snout (a dilophosaur).
        for (float sideSign : {1.0f, -1.0f}) {
            const Vec3 offset = h.side * (sideSign * 0.35f * SkullHalfWidth(shape, 0.4f));
            std::vector<Vec3> rim;
            for (int i = 0; i <= 8; ++i) {
                const float f = static_cast<float>(i) / 8;
                // Walks from 0.85 near the snout back to -0.1 just behind the skull. Each rim
                // point starts from the skull top at that place, so the crest's ends follow the
                // head's profile.
                const float s = 0.85f - 0.95f * f;
                // Both sine terms vanish at the ends; at the middle the crest stands 0.4 of the
                // head length high and leans 0.05 outward, which spreads the pair into a V.
                rim.push_back(SkullTop(shape, s) + offset + h.up * (0.4f * L * std::sin(kPi * f)) +
                              h.side * (sideSign * 0.05f * L * std::sin(kPi * f)));
            }
            AddPlate(b, SkullTop(shape, 0.35f) + offset - h.up * (0.05f * L), rim, HeadBlend(shape),
                     skin_atlas::kMembrane);
        }
    }
}

void AddDome(Build& b) {
    const BodyShape& shape = b.shape;
    if (!Has(shape, BodyFeature::Dome) || !HasHead(shape)) return;
    const HeadShape& h = shape.head;
    // Sinking the centre by 0.15 of the head height leaves 0.3 of the 0.45 vertical radius showing
    // above the skull top.
    const Vec3 centre = SkullTop(shape, 0.12f) - h.up * (0.15f * h.height);
    // The texture follows height on the ellipsoid: u.y = 1 at the crown gives 0.1 across the hide,
    // u.y = 0 at the widest level gives 0.4.
    AddEllipsoid(
        b.mesh, centre, h.side * (0.55f * h.width), h.up * (0.45f * h.height),
        h.forward * (0.3f * h.length), HeadBlend(shape),
        [&](const Vec3& u) { return skin_atlas::Hide(0.1f + 0.3f * (1 - u.y), h.t + 0.02f); },
        SkinnedMeshBuilder::kSkinSubMesh, 5, 10);
    // A ring of small knobs around the dome's rim.
    for (int i = 0; i < 8; ++i) {
        const float a = 2 * kPi * i / 8;
        // The ring is 0.5 of the head width to each side against the dome's 0.55, so the knobs at
        // the sides are rooted inside its surface.
        const Vec3 p = centre + h.side * (std::cos(a) * 0.5f * h.width) +
                       h.forward * (std::sin(a) * 0.3f * h.length);
        AddCone(b.mesh, p, p + Dir(p - centre + h.up * 0.2f) * (0.08f * h.length), 0.04f * h.length,
                HeadBlend(shape), skin_atlas::kKeratin, 4);
    }
}

void AddSaw(Build& b) {
    const BodyShape& shape = b.shape;
    if (!Has(shape, BodyFeature::Saw) || !HasHead(shape)) return;
    const HeadShape& h = shape.head;
    // Starts short of the snout tip, so the blade's root overlaps the snout instead of touching it
    // end to end.
    const Vec3 start = h.Mouth(0.85f) + h.up * (0.12f * h.height);
    const float length = 0.75f * h.length;
    std::vector<Ring> rings;
    for (int i = 0; i <= 3; ++i) {
        const float f = static_cast<float>(i) / 3;
        Ring r;
        r.centre = start + h.forward * (length * f);
        r.side = h.side, r.up = h.up;
        // Half width, then extent above and below: a thin, flat blade that keeps 70 percent of its
        // width at the tip.
        r.size = {0.22f * h.width * (1 - 0.3f * f), 0.04f * h.height, 0.04f * h.height};
        r.blend = HeadBlend(shape);
        // A constant coordinate gives the whole blade the hide near the snout end rather than
        // stretching the skin along it.
        r.t = 0.98f;
        rings.push_back(r);
    }
    LoftStyle style;
    style.segments = 8;
    AddLoft(b.mesh, rings, style);
    for (int k = 0; k < 9; ++k) {
        // Nine pairs from 0.08 to 0.98 of the blade. Their bases use the blade's own taper at 0.2
        // instead of 0.22 of the head width, so each tooth is rooted just inside the edge.
        const float f = 0.08f + 0.9f * k / 8.0f;
        for (float sideSign : {1.0f, -1.0f}) {
            const Vec3 base = start + h.forward * (length * f) +
                              h.side * (sideSign * 0.2f * h.width * (1 - 0.3f * f));
            AddCone(b.mesh, base,
                    base + h.side * (sideSign * 0.08f * h.length) - h.forward * (0.02f * h.length),
                    0.015f * h.length, HeadBlend(shape), skin_atlas::kKeratin, 4);
        }
    }
}

void AddToothWhorl(Build& b) {
    const BodyShape& shape = b.shape;
    if (!Has(shape, BodyFeature::ToothWhorl) || !HasHead(shape)) return;
    const HeadShape& h = shape.head;
    // The spiral of teeth at the front of the lower jaw, seen as a flat wheel.
    const Vec3 centre = h.Mouth(0.75f) - h.up * (0.25f * h.height);
    // Equal radii up and forward with a very thin sideways one make the wheel. It is weighted to
    // the jaw, not the skull, so it swings with the mouth.
    AddEllipsoid(
        b.mesh, centre, h.side * (0.06f * h.width), h.up * (0.3f * h.height),
        h.forward * (0.3f * h.height), BoneBlend::One(h.jaw),
        [](const Vec3& u) { return skin_atlas::kKeratin.At(0.5f, 0.5f + 0.5f * u.y); },
        SkinnedMeshBuilder::kSkinSubMesh, 4, 10);
}

// --- back and tail features
// ------------------------------------------------------------------------

void AddSail(Build& b) {
    const BodyShape& shape = b.shape;
    if (!Has(shape, BodyFeature::Sail) || !shape.HasTrunk()) return;
    const float length = shape.species->proportions.length;
    // Tall in spinosaurs and the sail-back synapsid, a low ridge in ouranosaurs.
    float height = 0.09f * length;
    // The later test wins: a plant-eating sprawler ends with 0.06 of the body length, not 0.2.
    if (shape.species->bodyPlan == BodyPlan::Sprawler) height = 0.2f * length;
    if (shape.species->herbivorous) height = 0.06f * length;
    // Trunk positions run from 0 at the tail tip towards the head, so the sail starts just behind
    // the hips and stops just short of the neck base.
    const float from = shape.hipsS - 0.05f, to = shape.neckBaseS - 0.02f;
    const int cols = 10;
    std::vector<std::vector<MembranePoint>> grid(3);
    for (int c = 0; c <= cols; ++c) {
        const float f = static_cast<float>(c) / cols;
        const TrunkSample at = shape.Sample(from + (to - from) * f);
        // Using only 0.05 to 0.95 of the half wave leaves about a tenth of the full height at both
        // ends, with the peak halfway. The clamp keeps the sine from going negative, where the
        // fractional power would give NaN.
        const float rise =
            height * std::pow(std::sin(kPi * std::clamp(0.05f + 0.9f * f, 0.0f, 1.0f)), 1.2f);
        const Vec3 base = at.Dorsal() - at.up * (0.1f * at.size.above);
        for (int r = 0; r < 3; ++r) {
            const float g = r / 2.0f;
            // Rises along the world's vertical rather than the trunk's own up, so the sail stands
            // upright where the back slopes. Each column takes the blend of the trunk below it and
            // bends with the spine.
            grid[r].push_back(
                {base + Vec3(0, 1, 0) * (rise * g), at.blend, skin_atlas::kMembrane.At(g, f)});
        }
    }
    AddMembrane(b.mesh, grid);
}

void AddPlatesAndSpikes(Build& b) {
    const BodyShape& shape = b.shape;
    if (!shape.HasTrunk()) return;
    const bool plates = Has(shape, BodyFeature::Plates);
    // On a frilled species AddFrill uses the Spikes flag, so it must not also produce back spikes
    // here.
    const bool spikes = Has(shape, BodyFeature::Spikes) && !Has(shape, BodyFeature::Frill);
    const bool quadruped = shape.species->bodyPlan == BodyPlan::Quadruped;
    const float W = shape.halfWidth;
    if (plates) {
        // Alternating plates from the neck to the middle of the tail, largest over the hips. With
        // spikes too (a kentrosaur) the plates stop at the hips and spikes take over.
        const float from = spikes ? shape.hipsS : 0.3f * shape.hipsS;
        const float to = shape.neckBaseS + 0.03f;
        const int count = spikes ? 6 : 11;
        for (int k = 0; k < count; ++k) {
            const float f = static_cast<float>(k) / (count - 1);
            // Runs from the neck (f = 0) towards the tail, the reverse of the trunk coordinate.
            const float s = to + (from - to) * f;
            const TrunkSample at = shape.Sample(s);
            // Without spikes the size is about 0.79 W at the neck, peaks at 1.2 W a little before
            // halfway, and falls to about 0.68 W at the last plate.
            const float size =
                (spikes ? 0.5f : 1.0f) * W * (0.45f + 0.75f * std::sin(kPi * (0.15f + 0.75f * f)));
            // Even plates shift to one side and odd ones to the other, forming two staggered rows.
            const float offset = (k % 2 == 0 ? 1.0f : -1.0f) * 0.12f * W;
            const Vec3 base = at.Dorsal() - at.up * (0.15f * at.size.above) + at.side * offset;
            const Vec3 fwd = at.forward;
            // The outline goes from the front foot over the top to the rear foot. Both feet lie on
            // the line through the base, so the fan needs no closing edge.
            AddPlate(
                b, base,
                {base + fwd * (0.45f * size), base + fwd * (0.2f * size) + Vec3(0, 0.8f * size, 0),
                 base + Vec3(0, 1.1f * size, 0) - fwd * (0.1f * size),
                 base - fwd * (0.35f * size) + Vec3(0, 0.6f * size, 0), base - fwd * (0.5f * size)},
                at.blend, skin_atlas::kMembrane);
        }
    }
    if (spikes && quadruped) {
        // Shoulder spikes out to the sides and a double row of spikes down the back and tail.
        const TrunkSample chest = shape.Sample(shape.chestS);
        for (float sideSign : {1.0f, -1.0f}) {
            // At 0.85 of the half width the cone's base lies inside the flank.
            const Vec3 base = chest.centre + chest.side * (sideSign * 0.85f * chest.size.halfWidth);
            AddCone(b.mesh, base,
                    base + Dir(chest.side * sideSign - chest.forward * 0.5f + Vec3(0, 0.2f, 0)) *
                               (1.4f * W),
                    0.14f * W, chest.blend, skin_atlas::kKeratin, 6);
        }
        for (int k = 0; k < 6; ++k) {
            // Starts at 0.9 of the hip position, just behind where the plates end, and reaches 0.3
            // for the last pair. Spike length falls along the way from 0.8 W to 0.4 W.
            const float s = shape.hipsS * (0.9f - 0.12f * k);
            const TrunkSample at = shape.Sample(s);
            for (float sideSign : {1.0f, -1.0f}) {
                const Vec3 base = at.Dorsal() + at.side * (sideSign * 0.35f * at.size.halfWidth);
                AddCone(b.mesh, base - at.up * (0.1f * at.size.above),
                        base + Dir(at.up + at.side * (sideSign * 0.5f) - at.forward * 0.4f) *
                                   (0.8f * W * (1 - 0.1f * k)),
                        0.1f * W, at.blend, skin_atlas::kKeratin, 5);
            }
        }
    }
    // Independent of the two branches above, but still behind the trunk check at the top of the
    // function, so a fish needs both a trunk and a complete head.
    if (Has(shape, BodyFeature::Spikes) && shape.species->bodyPlan == BodyPlan::Fish &&
        HasHead(shape)) {
        // The long spine behind the head of a xenacanth.
        const Vec3 base = SkullTop(shape, -0.05f);
        AddCone(b.mesh, base,
                base + Dir(-shape.head.forward + shape.head.up * 0.6f) * (1.2f * shape.head.length),
                0.05f * shape.head.length, HeadBlend(shape), skin_atlas::kKeratin, 5);
    }
}

void AddTailWeapons(Build& b) {
    const BodyShape& shape = b.shape;
    // The tail list must not be empty because the club takes its last name.
    if (!shape.HasTrunk() || shape.roles->tail.empty()) return;
    const float W = shape.halfWidth;
    if (Has(shape, BodyFeature::TailSpikes)) {
        // Two pairs of spikes near the tip, pointing out, up and back.
        for (int k = 0; k < 2; ++k) {
            // The two pairs sit at 0.05 and 0.12 from the tail tip, each weighted to the trunk
            // there so it follows the tail's bend.
            const TrunkSample at = shape.Sample(0.05f + 0.07f * k);
            for (float sideSign : {1.0f, -1.0f}) {
                const Vec3 base = at.centre + at.up * (0.5f * at.size.above);
                AddCone(
                    b.mesh, base,
                    base + Dir(at.side * sideSign + at.up * 0.6f - at.forward * 0.5f) * (1.1f * W),
                    0.09f * W, at.blend, skin_atlas::kKeratin, 5);
            }
        }
    }
    if (Has(shape, BodyFeature::TailClub)) {
        const int last = shape.Bone(shape.roles->tail.back());
        const TrunkSample at = shape.Sample(0.02f);
        // Weighted entirely to the last tail bone, so the club swings as one solid lump. It is
        // wider than tall: 0.55 W to each side against 0.3 W up and down.
        AddEllipsoid(
            b.mesh, at.centre, at.side * (0.55f * W), Vec3(0, 1, 0) * (0.3f * W),
            at.forward * (0.45f * W), BoneBlend::One(last),
            [](const Vec3& u) { return skin_atlas::Hide(0.3f + 0.4f * (1 - u.y), 0.03f); },
            SkinnedMeshBuilder::kSkinSubMesh, 5, 10);
    }
}

// Rows of armour knobs (ankylosaurs) or osteoderms (crocodile-like sprawlers) down the back.
void AddArmourRows(Build& b) {
    const BodyShape& shape = b.shape;
    // The Armor flag adds no knobs or flank spikes to a fish here; Osteoderms still works on any
    // body plan with a trunk.
    const bool armour = Has(shape, BodyFeature::Armor) && shape.species->bodyPlan != BodyPlan::Fish;
    const bool osteoderms = Has(shape, BodyFeature::Osteoderms);
    if ((!armour && !osteoderms) || !shape.HasTrunk()) return;
    const float W = shape.halfWidth;
    // Armour wins when both flags are set. It gives 9 stations of 5 knobs, osteoderms 12 stations
    // of 4.
    const int rows = armour ? 3 : 2;
    const float from = 0.35f * shape.hipsS, to = shape.neckBaseS;
    const int count = armour ? 9 : 12;
    for (int k = 0; k < count; ++k) {
        const float s = from + (to - from) * k / (count - 1.0f);
        const TrunkSample at = shape.Sample(s);
        for (int r = 0; r < rows; ++r) {
            for (float sideSign : {1.0f, -1.0f}) {
                // The middle row sits at angle 0, where left and right coincide; without this skip
                // each knob would be added twice.
                if (rows == 3 && r == 0 && sideSign < 0) continue;  // the middle row once
                // Turned into angles from the top of the back, armour rows lie at 0, 40.5 and 81
                // degrees and osteoderm rows at 22.5 and 54.
                const float across = rows == 3 ? 0.45f * r : 0.25f + 0.35f * r;
                const float angle = across * 0.5f * kPi;
                const Vec3 normal =
                    Dir(at.up * std::cos(angle) + at.side * (sideSign * std::sin(angle)));
                // Places the knob on the ellipse of the trunk's cross-section, at 95 percent of
                // its size so that it sits in the skin. The normal is a plain circular direction,
                // used only to aim and sink the cone.
                const Vec3 base =
                    at.centre + at.up * (std::cos(angle) * at.size.above * 0.95f) +
                    at.side * (sideSign * std::sin(angle) * at.size.halfWidth * 0.95f);
                const float height = (armour ? 0.2f : 0.09f) * W;
                AddCone(b.mesh, base - normal * (0.05f * W), base + normal * height,
                        (armour ? 0.14f : 0.08f) * W, at.blend, skin_atlas::kKeratin, 4);
            }
        }
    }
    if (armour) {
        // Flank spikes along the sides.
        for (int k = 0; k < 5; ++k) {
            // Five stations evenly spaced from hips to chest, both ends included.
            const TrunkSample at =
                shape.Sample(shape.hipsS + (shape.chestS - shape.hipsS) * k / 4.0f);
            for (float sideSign : {1.0f, -1.0f}) {
                const Vec3 base = at.centre + at.side * (sideSign * at.size.halfWidth * 0.95f);
                AddCone(b.mesh, base, base + Dir(at.side * sideSign - at.up * 0.2f) * (0.45f * W),
                        0.1f * W, at.blend, skin_atlas::kKeratin, 4);
            }
        }
    }
}

void AddFeathers(Build& b) {
    const BodyShape& shape = b.shape;
    if (!Has(shape, BodyFeature::Feathers)) return;
    const BoneSet& bones = shape.bones;
    // Feather fans trailing from the forearms.
    for (const LimbChain* arm : {&shape.roles->rightArm, &shape.roles->leftArm}) {
        // The forearm spans the arm's middle and lower bones. An arm missing either is skipped,
        // and the other arm still gets its fan.
        const int elbow = bones.Find(arm->middle), wrist = bones.Find(arm->lower);
        if (elbow < 0 || wrist < 0) continue;
        const Vec3 e = bones.Pos(elbow), w = bones.Pos(wrist);
        const float length = glm::length(w - e);
        // Down and back in world axes and scaled by the forearm, so the fan hangs the same way
        // whatever direction the arm points.
        const Vec3 droop(0, -0.8f * length, -0.5f * length);
        std::vector<std::vector<MembranePoint>> grid(2);
        // One column per bone: the elbow edge follows the elbow and the wrist edge the wrist, so
        // the fan stretches and folds with the arm.
        grid[0] = {{e, BoneBlend::One(elbow), skin_atlas::kMembrane.At(0, 0)},
                   {w, BoneBlend::One(wrist), skin_atlas::kMembrane.At(0, 1)}};
        // The elbow end hangs only 0.6 as far as the wrist end, so the feathers lengthen towards
        // the hand.
        grid[1] = {{e + droop * 0.6f, BoneBlend::One(elbow), skin_atlas::kMembrane.At(1, 0)},
                   {w + droop, BoneBlend::One(wrist), skin_atlas::kMembrane.At(1, 1)}};
        AddMembrane(b.mesh, grid);
    }
    // A fan of tail feathers spread flat at the tip.
    if (!shape.roles->tail.empty() && shape.HasTrunk()) {
        const TrunkSample tip = shape.Sample(0.0f);
        const TrunkSample near = shape.Sample(0.12f);
        const float spread = 1.4f * shape.halfWidth;
        std::vector<Vec3> rim;
        for (int i = 0; i <= 6; ++i) {
            const float a = -0.5f * kPi + kPi * i / 6.0f;
            // At -90 and 90 degrees the rim is 1.4 W out to each side, level with the tail tip; at
            // 0 it trails 0.84 W behind it.
            rim.push_back(tip.centre + near.side * (std::sin(a) * spread) -
                          near.forward * (std::cos(a) * 0.6f * spread));
        }
        // The fan opens from a point further up the tail, which overlaps the tail's end, but all
        // of it carries the tip's weights and moves as one piece.
        AddPlate(b, near.centre, rim, tip.blend, skin_atlas::kMembrane);
    }
}

void AddThumbSpikes(Build& b) {
    const BodyShape& shape = b.shape;
    if (!Has(shape, BodyFeature::ThumbSpikes)) return;
    for (const LimbChain* arm : {&shape.roles->rightArm, &shape.roles->leftArm}) {
        const int hand = shape.Bone(arm->lower);
        if (hand < 0) continue;
        const Vec3 p = shape.bones.Pos(hand);
        // The side comes from the hand's x position, not from which arm it is. The negated sign
        // then tilts the spike towards the midline.
        const float sideSign = p.x >= 0 ? 1.0f : -1.0f;
        const float length = 0.5f * shape.halfWidth;
        // The base radius works out at 0.18 of the spike's length, or 0.09 of the trunk's half
        // width.
        AddCone(b.mesh, p, p + Dir(Vec3(-sideSign * 0.4f, 0.6f, 0.7f)) * length,
                0.12f * length * 1.5f, BoneBlend::One(hand), skin_atlas::kKeratin, 5);
    }
}

}  // namespace

// Every builder is called for every species and returns early when its flag is absent, so a new
// feature needs its own check as well as a line here.
void AddFeatures(Build& b) {
    AddHorns(b);
    AddFrill(b);
    AddCrest(b);
    AddDome(b);
    AddSaw(b);
    AddToothWhorl(b);
    AddSail(b);
    AddPlatesAndSpikes(b);
    AddTailWeapons(b);
    AddArmourRows(b);
    AddFeathers(b);
    AddThumbSpikes(b);
}

}  // namespace dinosim::body_parts
