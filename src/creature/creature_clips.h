#pragma once
// The sound clips of one creature, by name ("Carn1", "Bite", "Largestep", "Wind"…), set on its
// template. Species look their clips up once when they start and keep them.

#include <memory>
#include <string_view>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/core/component.h"

namespace dinosim {

class CreatureClips final : public Component {
  public:
    std::vector<AudioClipPtr> clips;

    // Null for a name the template does not have.
    AudioClipPtr Find(std::string_view name) const {
        for (const AudioClipPtr& clip : clips) {
            if (clip && clip->name() == name) return clip;
        }
        return nullptr;
    }
};

}  // namespace dinosim
