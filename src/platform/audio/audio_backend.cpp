/*
 * Gives backend kinds a printable name; anything but Sdl reads "null".
 */
#include "platform/audio/audio_backend.h"

namespace dinosim {

const char* AudioBackendKindName(AudioBackendKind kind) {
    return kind == AudioBackendKind::Sdl ? "sdl" : "null";
}

}  // namespace dinosim
