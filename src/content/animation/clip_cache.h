#pragma once
// The species' procedural clips kept between runs (platform/io/kept_file.h): authoring every
// species' clips is most of loading the content, and the same build on the same kind of
// machine makes the same clips to the bit from the same species data, so a later start reads
// them back instead. Each species' clips are kept with the digest of the data they were made
// from and used only while it is unchanged; the kept file's own key covers the build.
//
//   ClipCache cache = ClipCache::Open();                      // what the kept file holds
//   if (AnimationClipPtr walk = cache.Find(species, "walk"))  // any thread, once opened
//   cache.Keep(species, "walk", clip);                        // main thread
//   if (cache.changed()) cache.Save(error);

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "content/species_data.h"
#include "platform/animation/animation_clip.h"

namespace dinosim {

class ClipCache {
  public:
    // An empty cache (kept files are left alone until Save).
    ClipCache() = default;
    // The clips kept for this build; none when files are not kept or the file is unusable.
    static ClipCache Open();

    // The kept clip of `kind` for `species`, or null. Species made in code (no source digest)
    // are never kept.
    AnimationClipPtr Find(const SpeciesData& species, std::string_view kind) const;
    // Keeps a clip made for `species` (replacing whatever was kept for an older version of its
    // data); a kind kept already stays as it is.
    void Keep(const SpeciesData& species, std::string_view kind, AnimationClipPtr clip);

    std::size_t clipCount() const;
    // Whether Keep added anything since the file was read.
    bool changed() const { return changed_; }
    // Writes every clip it holds to the kept file. False, with `error` naming the file, when it
    // cannot be written; the old file is then left as it was.
    bool Save(std::string& error);

  private:
    class Writer;
    void Write(Writer& out) const;

    struct Species {
        std::uint64_t digest = 0;
        std::map<std::string, AnimationClipPtr, std::less<>> clips;
    };

    std::map<std::string, Species, std::less<>> species_;
    bool changed_ = false;
};

}  // namespace dinosim
