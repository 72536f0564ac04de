#pragma once
// The shared, read-only assets of the creature templates, made once and handed to every
// instance: each species' three skins, its clips, its animation controller, its skeleton
// layout, its body mesh and zone-collider plan; the sixteen eye textures and the clips all
// species share ("Bite" is one clip however many species use it).
//
// TemplateAssets::Shared() is the game's content registry: one per process, filled lazily as
// templates are first built, used from the main thread only. Tests may make their own. Where
// the game keeps files between runs (platform/io/kept_file.h), the clips are read back from
// there rather than made, and kept there when they had to be made.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "content/animation/clip_cache.h"
#include "content/animation/species_controller.h"
#include "content/skeleton/skeleton_layout.h"
#include "content/species_data.h"
#include "content/template/zone_colliders.h"
#include "platform/animation/animator_controller.h"
#include "platform/audio/audio_clip.h"

namespace dinosim {

class Mesh;
class Texture2D;

using TexturePtr = std::shared_ptr<Texture2D>;

class TemplateAssets {
  public:
    static TemplateAssets& Shared();

    // The species' skins: SkinA, SkinB, SkinC.
    const std::vector<TexturePtr>& Skins(const SpeciesData& species);
    // The sixteen eye textures, Type0 … Type15.
    const std::vector<TexturePtr>& Eyes();
    // Every clip of the species' template: its numbered voice clips, the shared clips, and
    // "Wind" for flyers.
    const std::vector<AudioClipPtr>& Clips(const SpeciesData& species);
    // A shared clip by name (made on first use); null for a name no template shares.
    AudioClipPtr SharedClip(std::string_view name);

    // The species' animation controller from the shipped family files; null, with `error`
    // naming the file and the problem, when they cannot be read or lack the species.
    AnimatorControllerPtr Controller(const SpeciesData& species, std::string& error);
    // Makes what the templates of `species` share and is dear to make, several at once on
    // worker threads: the controllers not made yet (each species' clips are its own; making them
    // is most of loading the content) and the shared sound clips. Species whose controller
    // cannot be made are left for Controller() to report.
    void Prepare(const std::vector<SpeciesData>& species);

    const SkeletonLayout& Layout(const SpeciesData& species);

    // The body mesh and collider plan, measured on the first instance built and shared after.
    struct Body {
        std::shared_ptr<Mesh> mesh;
        std::vector<ZoneCollider> zones;
    };
    const Body* FindBody(const std::string& species) const;
    const Body& StoreBody(const std::string& species, Body body);

    // Forgets the skins, eyes, clips, layouts and bodies made so far (instances keep what they
    // hold); the next templates make them again from the species data they are given. The
    // controllers stay: they come from the family files, which do not change while the game
    // runs, and they are the dearest to make.
    void Clear();

  private:
    bool LoadLibrary(std::string& error);
    const ClipCache* OpenClipCache();
    void KeepClips(const SpeciesData& species, const SpeciesController& built);
    void SaveClipCache();

    std::map<std::string, std::vector<TexturePtr>, std::less<>> skins_;
    std::vector<TexturePtr> eyes_;
    std::map<std::string, AudioClipPtr, std::less<>> shared_;
    std::map<std::string, std::vector<AudioClipPtr>, std::less<>> clips_;
    std::map<std::string, AnimatorControllerPtr, std::less<>> controllers_;
    std::map<std::string, SkeletonLayout, std::less<>> layouts_;
    std::map<std::string, Body, std::less<>> bodies_;
    std::unique_ptr<ControllerLibrary> library_;
    std::string libraryError_;
    std::unique_ptr<ClipCache> clipCache_;
};

}  // namespace dinosim
