// Input scripts: any text parses or is refused with a message naming its line; a script that
// parses keeps its events in time order.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/input/scripted_input_backend.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto script = dinosim::ScriptedInputBackend::Parse(text, "fuzz.txt", error);
    if (!script) {
        if (error.rfind("fuzz.txt:", 0) != 0) std::abort();
        return 0;
    }
    double previous = 0;
    for (const auto& timed : script->Events()) {
        if (!(timed.time >= previous)) std::abort();
        previous = timed.time;
    }
    return 0;
}
