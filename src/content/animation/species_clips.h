#pragma once
// The procedural animation clips of one species, by kind ("walk", "fly_flap", "swim_eat", …).
// Clips are authored on demand against the species' skeleton layout (the same layout
// BuildSkeleton turns into nodes) and kept, so every state that names a kind shares one clip.
//
//   SpeciesClips clips(species);
//   std::string error;
//   AnimationClipPtr walk = clips.Get("walk", error);
//
// Which kinds exist, and for which body plans, is listed in docs/controllers.md.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "content/skeleton/skeleton_layout.h"
#include "content/species_data.h"
#include "platform/animation/animation_clip.h"

namespace dinosim {

namespace anim {
struct Rig;
}

class ClipCache;

class SpeciesClips {
  public:
    // With a `cache`, clips it keeps for the species are taken from it instead of made.
    explicit SpeciesClips(const SpeciesData& species, const ClipCache* cache = nullptr);
    ~SpeciesClips();
    SpeciesClips(const SpeciesClips&) = delete;
    SpeciesClips& operator=(const SpeciesClips&) = delete;

    // The clip of `kind`; null with `error` set when no such kind exists or the species' body
    // plan cannot play it.
    AnimationClipPtr Get(std::string_view kind, std::string& error);

    const SkeletonLayout& layout() const { return layout_; }
    // Every clip handed out so far, by kind.
    const std::map<std::string, AnimationClipPtr, std::less<>>& clips() const { return cache_; }

  private:
    SpeciesData species_;
    SkeletonLayout layout_;
    std::unique_ptr<anim::Rig> rig_;
    const ClipCache* kept_ = nullptr;
    std::map<std::string, AnimationClipPtr, std::less<>> cache_;
};

// Every clip kind, and whether a body plan can play it.
std::vector<std::string_view> ClipKindNames();
bool ClipKindExists(std::string_view kind);
bool ClipKindFits(std::string_view kind, BodyPlan plan);

}  // namespace dinosim
