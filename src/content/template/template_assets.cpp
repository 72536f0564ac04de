/*
 * Makes and remembers the content that instances of a species share, keyed by species or clip
 * name. Most getters look in their map, make what is absent and store it, so the cost falls on the
 * first request. Prepare fills the controller and shared clip maps ahead of time: it lists what is
 * absent, has workers build into separate slots, and stores the results once they are done.
 * Controllers draw on one lazily loaded library and, where files are kept, on a clip cache that is
 * saved after new clips were made.
 */
#include "content/template/template_assets.h"

#include <algorithm>

#include "content/sound/effect_sounds.h"
#include "content/sound/voice_sounds.h"
#include "content/texture/eye_textures.h"
#include "content/texture/skin_textures.h"
#include "platform/core/log.h"
#include "platform/core/parallel_for.h"
#include "platform/io/kept_file.h"
#include "platform/render/mesh.h"
#include "platform/render/texture.h"

namespace dinosim {

TemplateAssets& TemplateAssets::Shared() {
    // Never destroyed: the process's content lives until it exits, and freeing tens of
    // thousands of clip curves one by one on the way out only delays the exit.
    static TemplateAssets& assets = *new TemplateAssets;
    return assets;
}

// The returned reference points into the map; adding other species does not move it, but Clear()
// ends its life. The same holds for Clips and Layout.
const std::vector<TexturePtr>& TemplateAssets::Skins(const SpeciesData& species) {
    auto it = skins_.find(species.name);
    if (it != skins_.end()) return it->second;
    std::vector<TexturePtr> skins;
    for (int v = 0; v < kSkinVariants; ++v) skins.push_back(MakeSkinTexture(species, v));
    return skins_.emplace(species.name, std::move(skins)).first->second;
}

const std::vector<TexturePtr>& TemplateAssets::Eyes() {
    // An empty list doubles as the mark that the eyes have not been made yet.
    if (eyes_.empty()) {
        for (int i = 0; i < kEyeVariants; ++i) eyes_.push_back(MakeEyeTexture(i));
    }
    return eyes_;
}

AudioClipPtr TemplateAssets::SharedClip(std::string_view name) {
    auto it = shared_.find(name);
    if (it != shared_.end()) return it->second;
    AudioClipPtr clip = MakeEffectClip(name);
    // A failed name is not stored, so the next request tries it again.
    if (!clip) return nullptr;
    shared_.emplace(std::string(name), clip);
    return clip;
}

// Lists voice clips first, then the shared ones, then wind for flyers. Clips that could not be
// made are left out, so a position in the list need not match a voice clip's number.
const std::vector<AudioClipPtr>& TemplateAssets::Clips(const SpeciesData& species) {
    auto it = clips_.find(species.name);
    if (it != clips_.end()) return it->second;
    std::vector<AudioClipPtr> clips;
    for (int n = 1; n <= VoiceClipCount(species); ++n) {
        if (AudioClipPtr c = MakeVoiceClip(species, n)) clips.push_back(std::move(c));
    }
    for (std::string_view name : kSharedCreatureClips) {
        if (AudioClipPtr c = SharedClip(name)) clips.push_back(std::move(c));
    }
    if (species.canFly) {
        if (AudioClipPtr c = SharedClip(kWindClip)) clips.push_back(std::move(c));
    }
    return clips_.emplace(species.name, std::move(clips)).first->second;
}

bool TemplateAssets::LoadLibrary(std::string& error) {
    // The library object is created before loading and kept even if that fails, so the files are
    // read only once; from then on libraryError_ alone tells whether it can be used.
    if (!library_) {
        library_ = std::make_unique<ControllerLibrary>();
        if (!library_->Load(DefaultControllerPath(), libraryError_)) {
            // Keep the failure: every later template reports the same problem.
        } else {
            libraryError_.clear();
        }
    }
    error = libraryError_;
    return libraryError_.empty();
}

AnimatorControllerPtr TemplateAssets::Controller(const SpeciesData& species, std::string& error) {
    auto it = controllers_.find(species.name);
    // A stored controller is returned without touching `error`, so callers should judge by the
    // pointer, not by the text.
    if (it != controllers_.end()) return it->second;
    if (!LoadLibrary(error)) return nullptr;
    SpeciesController built;
    // Nothing is stored on failure, so a later call tries to build again and fills in `error` once
    // more.
    if (!library_->Build(species, built, error, OpenClipCache())) return nullptr;
    controllers_.emplace(species.name, built.controller);
    KeepClips(species, built);
    SaveClipCache();
    return built.controller;
}

const ClipCache* TemplateAssets::OpenClipCache() {
    // Stays null when no directory for kept files is set; building then goes on without a cache,
    // and KeepClips and SaveClipCache do nothing.
    if (!clipCache_ && !KeptFilesDirectory().empty())
        clipCache_ = std::make_unique<ClipCache>(ClipCache::Open());
    return clipCache_.get();
}

void TemplateAssets::KeepClips(const SpeciesData& species, const SpeciesController& built) {
    if (!clipCache_) return;
    for (const auto& [kind, clip] : built.clips) clipCache_->Keep(species, kind, clip);
}

void TemplateAssets::SaveClipCache() {
    if (!clipCache_ || !clipCache_->changed()) return;
    // The next start makes the clips again; nothing else is lost.
    std::string problem;
    if (!clipCache_->Save(problem)) Log::Info("clips not kept for the next start: " + problem);
}

void TemplateAssets::Prepare(const std::vector<SpeciesData>& species) {
    std::string error;
    std::vector<const SpeciesData*> controllers;  // species whose controller is not made yet
    // Loaded here, before the workers start, because loading writes members that they share. If it
    // fails no controllers are listed, but the sounds are still made.
    if (LoadLibrary(error)) {
        for (const SpeciesData& s : species) {
            // A name listed twice is built once, from its first entry. The stored pointers refer
            // into `species`, which must stay unchanged until the end of this function.
            const bool listed =
                std::any_of(controllers.begin(), controllers.end(),
                            [&](const SpeciesData* m) { return m->name == s.name; });
            if (!listed && !controllers_.count(s.name)) controllers.push_back(&s);
        }
    }
    std::vector<std::string_view> sounds(kSharedCreatureClips.begin(), kSharedCreatureClips.end());
    if (std::any_of(species.begin(), species.end(), [](const SpeciesData& s) { return s.canFly; }))
        sounds.push_back(kWindClip);
    // Sounds already in the map are dropped, so a repeated call makes only what is still absent.
    std::erase_if(sounds, [&](std::string_view name) { return shared_.count(name) > 0; });

    // Each item reads only its species (or its sound's name) and the loaded families, and
    // writes only its own result; the controllers, the dearest, go first.
    struct Built {
        SpeciesController controller;
        std::string error;
        bool ok = false;
    };
    // Both vectors get their final size before the work starts, so each worker writes to its own
    // element and no lock is needed.
    std::vector<Built> built(controllers.size());
    std::vector<AudioClipPtr> clips(sounds.size());
    const ControllerLibrary* library = library_.get();
    const ClipCache* cache = OpenClipCache();  // only read while the workers run
    ParallelFor(controllers.size() + sounds.size(), [&](std::size_t i) {
        // One index range covers both kinds of work. With 3 controllers and 5 sounds, items 0 to 2
        // are controllers and item 4 is sound 1.
        if (i < controllers.size()) {
            built[i].ok =
                library->Build(*controllers[i], built[i].controller, built[i].error, cache);
        } else {
            clips[i - controllers.size()] = MakeEffectClip(sounds[i - controllers.size()]);
        }
    });
    // The maps and the clip cache are changed only here, on the calling thread. This relies on
    // ParallelFor returning after its last item has finished.
    for (std::size_t i = 0; i < controllers.size(); ++i) {
        if (!built[i].ok) continue;
        controllers_.emplace(controllers[i]->name, built[i].controller.controller);
        KeepClips(*controllers[i], built[i].controller);
    }
    // Saved once after the loop, so the file is written at most once however many species were
    // built.
    SaveClipCache();
    for (std::size_t i = 0; i < sounds.size(); ++i) {
        if (clips[i]) shared_.emplace(std::string(sounds[i]), clips[i]);
    }
}

const SkeletonLayout& TemplateAssets::Layout(const SpeciesData& species) {
    auto it = layouts_.find(species.name);
    if (it != layouts_.end()) return it->second;
    return layouts_.emplace(species.name, MakeSkeletonLayout(species)).first->second;
}

// Null means no body has been stored for the species; unlike the other getters this one makes
// nothing, and the caller supplies the body through StoreBody.
const TemplateAssets::Body* TemplateAssets::FindBody(const std::string& species) const {
    auto it = bodies_.find(species);
    return it == bodies_.end() ? nullptr : &it->second;
}

const TemplateAssets::Body& TemplateAssets::StoreBody(const std::string& species, Body body) {
    // Storing a name again replaces the content in place, so pointers from FindBody stay valid and
    // see the new body.
    return bodies_.insert_or_assign(species, std::move(body)).first->second;
}

// References and pointers handed out by Skins, Eyes, Clips, Layout, FindBody and StoreBody must
// not be used after this; textures, clips and meshes held through shared pointers live on.
void TemplateAssets::Clear() {
    skins_.clear();
    eyes_.clear();
    shared_.clear();
    clips_.clear();
    layouts_.clear();
    bodies_.clear();
}

}  // namespace dinosim
