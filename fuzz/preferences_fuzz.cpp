// Stored preferences: any file decodes or is refused; what decodes encodes and decodes again
// to the same entries (ints stay ints, floats bit-identical, strings unchanged).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/prefs/preference_format.h"

namespace {

bool SameEntries(const dinosim::PreferenceEntries& a, const dinosim::PreferenceEntries& b) {
    if (a.size() != b.size()) return false;
    for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib) {
        if (ia->first != ib->first || ia->second.index() != ib->second.index()) return false;
        if (const float* fa = std::get_if<float>(&ia->second)) {
            const float fb = std::get<float>(ib->second);
            if (std::memcmp(fa, &fb, sizeof fb) != 0) return false;
        } else if (ia->second != ib->second) {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    dinosim::PreferenceEntries entries;
    std::string problem;
    if (!dinosim::DecodePreferences(text, entries, problem)) return 0;
    dinosim::PreferenceEntries again;
    if (!dinosim::DecodePreferences(dinosim::EncodePreferences(entries), again, problem)) {
        std::abort();
    }
    if (!SameEntries(entries, again)) std::abort();
    return 0;
}
