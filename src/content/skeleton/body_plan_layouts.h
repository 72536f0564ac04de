#pragma once
// Internal: the skeleton builder of each body plan (content/skeleton only). Each fills
// `layout.bones` and `layout.roles` from the species' dimensions; MakeSkeletonLayout picks one.

#include "content/skeleton/layout_writer.h"

namespace dinosim::skeleton_detail {

void LayoutBiped(const SpeciesData& species, const Dimensions& d, bool large,
                 SkeletonLayout& layout);
void LayoutQuadruped(const SpeciesData& species, const Dimensions& d, bool sauropod,
                     SkeletonLayout& layout);
void LayoutSprawler(const SpeciesData& species, const Dimensions& d, SkeletonLayout& layout);
void LayoutFlyer(const SpeciesData& species, const Dimensions& d, SkeletonLayout& layout);
void LayoutSwimmer(const SpeciesData& species, const Dimensions& d, SkeletonLayout& layout);
void LayoutFish(const SpeciesData& species, const Dimensions& d, SkeletonLayout& layout);
void LayoutShelled(const SpeciesData& species, const Dimensions& d, SkeletonLayout& layout);

}  // namespace dinosim::skeleton_detail
