#pragma once
// The procedural skins of the creatures: three per species (SkinA, SkinB, SkinC), painted to the
// layout of skin_atlas.h and tinted from the species' colour hints. SkinA wears the species' own
// pattern in its own colours; SkinB and SkinC wear two other patterns (stripes, bands, spots or
// mottling) in shifted tints, so the three read as different animals of one kind. A skin is the
// same for a given species and variant on every run.

#include <array>
#include <memory>

#include "content/species_data.h"

namespace dinosim {

class Texture2D;

inline constexpr int kSkinVariants = 3;

// The patterns of SkinA, SkinB and SkinC for a species whose own pattern is `own`.
std::array<SkinPattern, kSkinVariants> SkinPatterns(SkinPattern own);

// Skin `variant` (0 SkinA, 1 SkinB, 2 SkinC, clamped) of `species`, named "<species>_SkinA"
// and so on; painted on first use of its pixels.
std::shared_ptr<Texture2D> MakeSkinTexture(const SpeciesData& species, int variant);

}  // namespace dinosim
