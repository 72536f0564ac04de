// Species data: any text loads or is refused with a message naming the file; nothing throws,
// and a species that loads has only finite numbers.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "content/species_data.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<dinosim::SpeciesData> out;
    std::string error;
    if (!dinosim::LoadSpeciesFromJson(text, "fuzz.json", out, error)) {
        if (error.rfind("fuzz.json", 0) != 0 || !out.empty()) std::abort();
        return 0;
    }
    for (const dinosim::SpeciesData& s : out) {
        for (float v : {s.baseMass, s.damageMultiplier, s.armorMultiplier, s.ang_T, s.crouch_Max,
                        s.yaw_Max, s.pitch_Max, s.cameraOffset}) {
            if (!std::isfinite(v)) std::abort();
        }
    }
    return 0;
}
