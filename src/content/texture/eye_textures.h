#pragma once
// The sixteen eye textures every species shares (Type0 … Type15): an iris of one of eight
// colours with a round or slit pupil, a dark rim and a highlight. The texture is the eye seen
// from the front: the eye mesh projects it along the eye's outward axis with the creature's up
// as +v, so the pupil faces out and a vertical slit stands upright.

#include <memory>

namespace dinosim {

class Texture2D;

inline constexpr int kEyeVariants = 16;
inline constexpr int kEyeTextureSize = 64;

enum class PupilShape { Round, WideRound, VerticalSlit, NarrowSlit, HorizontalSlit };

struct EyeLook {
    float iris[3];
    float sclera[3];
    PupilShape pupil;
};

// The look of eye type `index` (clamped to 0..15).
const EyeLook& EyeLookOf(int index);

// Paints eye type `index` (clamped), named "Eyes<index>".
std::shared_ptr<Texture2D> MakeEyeTexture(int index);

}  // namespace dinosim
