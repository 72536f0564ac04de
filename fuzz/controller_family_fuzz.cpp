// Controller family files: any text parses or is refused with a message naming the file;
// nothing throws or reads out of bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "content/animation/controller_family.h"
#include "content/animation/species_clips.h"

// The clip kinds live with the clip builders, which this small build leaves out: a handful
// of real kind names stands in for them (the fuzzer finds them by comparison).
bool dinosim::ClipKindExists(std::string_view kind) {
    for (std::string_view known : {"idle", "walk", "run", "die_left", "eat_bite", "swim", "fly_flap"}) {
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
    return 0;
}
