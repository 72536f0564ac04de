// Controller family files, with the behaviour table a species reads from the same file: any
// text parses or is refused with a message naming the file; nothing throws or reads out of
// bounds, and a behaviour that loads has only finite numbers.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "content/animation/controller_family.h"
#include "content/animation/species_clips.h"
#include "creature/species/species_behaviour.h"

// The clip kinds live with the clip builders, which this small build leaves out: a handful
// of real kind names stands in for them (the fuzzer finds them by comparison).
bool dinosim::ClipKindExists(std::string_view kind) {
    for (std::string_view known :
         {"idle", "walk", "run", "die_left", "eat_bite", "swim", "fly_flap"}) {
        if (kind == known) return true;
    }
    return false;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    dinosim::ControllerFamily family;
    std::string error;
    if (!dinosim::ParseControllerFamily(text, "fuzz.json", family, error)) {
        if (error.rfind("fuzz.json", 0) != 0) std::abort();
    }
    const std::string species = family.species.empty() ? "Carn" : family.species.front();
    dinosim::SpeciesBehaviour behaviour;
    if (!dinosim::ParseSpeciesBehaviour(text, "fuzz.json", species, behaviour, error)) {
        if (error.rfind("fuzz.json", 0) != 0) std::abort();
        return 0;
    }
    for (const dinosim::VoiceCue& voice : behaviour.voices) {
        for (float v : {voice.pitchMin, voice.pitchMax, voice.volumeMin, voice.volumeMax}) {
            if (!std::isfinite(v)) std::abort();
        }
    }
    for (float v : {behaviour.lean.gain, behaviour.lean.rate, behaviour.lean.limit}) {
        if (!std::isfinite(v)) std::abort();
    }
    return 0;
}
