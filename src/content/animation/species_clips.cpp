/*
 * Finds clip kinds by name in the land, flyer and water tables and gives a species its clips. Get
 * tries the clips already handed out, then checks that the kind exists and fits the body plan, and
 * just then asks the ClipCache or makes the clip.
 */
#include "content/animation/species_clips.h"

#include "content/animation/clip_cache.h"
#include "content/animation/clip_kinds.h"
#include "content/animation/rig.h"

namespace dinosim {

namespace {

// Tables are searched in this order, so the first entry with a name wins.
const anim::ClipKind* FindKind(std::string_view kind) {
    for (auto table : {anim::LandClipKinds(), anim::FlyerClipKinds(), anim::WaterClipKinds()}) {
        for (const anim::ClipKind& k : table) {
            if (k.name == kind) return &k;
        }
    }
    return nullptr;
}

}  // namespace

// The rig points at this object's own layout and species copies, so both must be built before it
// and stay in place.
SpeciesClips::SpeciesClips(const SpeciesData& species, const ClipCache* cache)
    : species_(species),
      layout_(MakeSkeletonLayout(species_)),
      rig_(std::make_unique<anim::Rig>(anim::MakeRig(layout_, species_))),
      kept_(cache) {}

// Defined here, where Rig is complete, because the header only forward-declares it and unique_ptr
// must delete it.
SpeciesClips::~SpeciesClips() = default;

AnimationClipPtr SpeciesClips::Get(std::string_view kind, std::string& error) {
    if (auto it = cache_.find(kind); it != cache_.end()) return it->second;
    const anim::ClipKind* k = FindKind(kind);
    if (!k) {
        error = "unknown clip kind '" + std::string(kind) + "'";
        return nullptr;
    }
    if (!(k->classes & anim::Mask(rig_->motion))) {
        error = "clip kind '" + std::string(kind) + "' does not fit the body plan '" +
                std::string(BodyPlanName(species_.bodyPlan)) + "'";
        return nullptr;
    }
    AnimationClipPtr clip = kept_ ? kept_->Find(species_, kind) : nullptr;
    if (!clip) clip = k->make(*rig_, kind);
    cache_.emplace(std::string(kind), clip);
    return clip;
}

std::vector<std::string_view> ClipKindNames() {
    std::vector<std::string_view> names;
    for (auto table : {anim::LandClipKinds(), anim::FlyerClipKinds(), anim::WaterClipKinds()}) {
        for (const anim::ClipKind& k : table) names.push_back(k.name);
    }
    return names;
}

bool ClipKindExists(std::string_view kind) {
    return FindKind(kind) != nullptr;
}

bool ClipKindFits(std::string_view kind, BodyPlan plan) {
    const anim::ClipKind* k = FindKind(kind);
    return k && (k->classes & anim::Mask(anim::MotionClassOf(plan)));
}

}  // namespace dinosim
