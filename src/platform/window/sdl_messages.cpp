#include "platform/window/sdl_messages.h"

#include <SDL.h>
#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <thread>

#include "platform/core/log.h"

namespace dinosim {

namespace {

std::thread::id g_mainThread;

// The engine log belongs to the main thread; SDL's audio and helper threads rarely say
// anything, and what they say is not worth a lock.
bool OnMainThread() {
    return std::this_thread::get_id() == g_mainThread;
}

void SdlOutput(void*, int category, SDL_LogPriority, const char* message) {
    if (!OnMainThread()) return;
    Log::Debug("SDL (category " + std::to_string(category) + "): " + message);
}

// libasound's error handler type; it is a C variadic function.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err,
                                  const char* format, ...);
using AlsaSetErrorHandler = int (*)(AlsaErrorHandler);

extern "C" void AlsaOutput(const char* file, int line, const char* function, int,
                           const char* format, ...) {
    if (!OnMainThread()) return;
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    Log::Debug(std::string("ALSA: ") + (file ? file : "?") + ":" + std::to_string(line) + " (" +
               (function ? function : "?") + "): " + text);
}

// SDL loads libasound itself when it looks for a sound device. Loading it first (the same
// library, so the same handler) lets its messages be routed; without ALSA there is nothing to
// route. The library stays loaded so the handler is never left pointing into nothing.
void RouteAlsaMessages() {
    void* alsa = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_NODELETE);
    if (!alsa) return;
    if (auto set =
            reinterpret_cast<AlsaSetErrorHandler>(::dlsym(alsa, "snd_lib_error_set_handler"))) {
        set(&AlsaOutput);
    }
}

}  // namespace

void RouteSdlMessagesToLog() {
    static bool routed = false;
    if (routed) return;
    routed = true;
    g_mainThread = std::this_thread::get_id();
    SDL_LogSetOutputFunction(&SdlOutput, nullptr);
    RouteAlsaMessages();
}

}  // namespace dinosim
