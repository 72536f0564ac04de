/*
 * Plays voices from a fixed table of slots that the main thread fills and the device callback
 * mixes. For each buffer, DeviceCallback turns bytes into frames, Render works through them in
 * chunks, and MixSlot adds each slot to a mono sum that is clamped and copied to both channels. A
 * slot is free at id 0, then playing, then finished; StopVoice frees it, and StartVoice may also
 * take over a finished one. Open builds the backend in stages, and the destructor undoes just the
 * stages that succeeded.
 */
#include "platform/audio/sdl_audio_backend.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/window/sdl_messages.h"

namespace dinosim {

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::Open(std::string& error) {
    // The constructor is private, so std::make_unique could not call it.
    std::unique_ptr<SdlAudioBackend> backend(new SdlAudioBackend());
    RouteSdlMessagesToLog();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("SDL audio could not start: ") + SDL_GetError();
        return nullptr;
    }
    backend->subsystemUp_ = true;
    if (const char* driver = SDL_GetCurrentAudioDriver()) backend->driver_ = driver;

    SDL_AudioSpec want{};
    want.freq = kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = kChannels;
    want.samples = 1024;  // about 23 ms per buffer
    want.callback = &SdlAudioBackend::DeviceCallback;
    // The callback keeps this raw pointer, so the object must stay at one address until the device
    // is closed; it lives on the heap and cannot be copied.
    want.userdata = backend.get();
    SDL_AudioSpec have{};
    // No allowed changes: SDL converts to the hardware's format, we always mix this one.
    backend->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (backend->device_ == 0) {
        error = std::string("no audio output device: ") + SDL_GetError();
        return nullptr;  // the destructor shuts the subsystem down again
    }
    // Must be sized before the device is unpaused below. Render steps by this size, and with an
    // empty buffer its loop would never advance.
    backend->mono_.assign(std::max<int>(have.samples, 256), 0.0f);
    SDL_PauseAudioDevice(backend->device_, 0);
    return backend;
}

// The device has to close before the members are destroyed, since the callback uses the slots and
// the mix buffer. Both checks matter because a failed Open also ends here, with the subsystem up
// but no device.
SdlAudioBackend::~SdlAudioBackend() {
    // Closing waits for the audio thread to leave the callback.
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    if (subsystemUp_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// --- main thread -------------------------------------------------------------------------

bool SdlAudioBackend::StartVoice(const VoiceStart& start) {
    if (!start.clip) return false;
    // A deferred clip renders here, before the device thread is held up by the lock.
    const float* data = start.clip->samples().data();
    AudioClipPtr released;  // a reused voice's old clip is freed after the lock is let go
    // Has to stay below the clip declared above: locals are destroyed in reverse order, so the
    // lock is released first.
    std::lock_guard lock(mutex_);
    // A free slot is preferred because a finished one still answers queries under its old id. Once
    // reused, that id is no longer found.
    auto free = std::find_if(slots_.begin(), slots_.end(), [](const Slot& s) { return s.id == 0; });
    if (free == slots_.end()) {
        free = std::find_if(slots_.begin(), slots_.end(), [](const Slot& s) { return s.finished; });
    }
    if (free == slots_.end()) return false;
    Slot& slot = *free;
    released = std::move(slot.clip);
    slot.id = start.id;
    slot.clip = start.clip;
    slot.data = data;
    slot.count = start.clip->sampleCount();
    slot.clipRate = start.clip->sampleRate();
    // Seconds become clip samples: 0.5 s at 22050 Hz is position 11025, held within the clip.
    slot.position = std::clamp(start.startSeconds * slot.clipRate, 0.0, double(slot.count));
    slot.params = start.params;
    slot.appliedGain = start.params.gain;  // no fade-in: it would blunt every attack
    slot.finished = false;
    return true;
}

void SdlAudioBackend::UpdateVoices(std::span<const VoiceUpdate> updates) {
    std::lock_guard lock(mutex_);
    for (const VoiceUpdate& u : updates) {
        if (Slot* slot = Find(u.id)) slot->params = u.params;
    }
}

void SdlAudioBackend::SeekVoice(VoiceId id, double seconds) {
    std::lock_guard lock(mutex_);
    if (Slot* slot = Find(id)) {
        slot->position = std::clamp(seconds * slot->clipRate, 0.0, double(slot->count));
        // Brings back a voice that had run out but was not yet stopped, so it sounds again from
        // the new position.
        slot->finished = false;
    }
}

void SdlAudioBackend::StopVoice(VoiceId id) {
    AudioClipPtr released;
    std::lock_guard lock(mutex_);
    if (Slot* slot = Find(id)) {
        released = std::move(slot->clip);
        *slot = Slot{};
    }
}

VoiceStatus SdlAudioBackend::QueryVoice(VoiceId id) {
    std::lock_guard lock(mutex_);
    const Slot* slot = Find(id);
    if (!slot) return {};
    // The position counts clip samples, so dividing by the clip's own rate gives clip time
    // whatever the pitch or device rate.
    return {!slot->finished, slot->position / slot->clipRate};
}

SdlAudioBackend::Slot* SdlAudioBackend::Find(VoiceId id) {
    // Free slots carry id 0, so without this check a search for 0 would return one of them as a
    // voice.
    if (id == 0) return nullptr;
    for (Slot& s : slots_) {
        if (s.id == id) return &s;
    }
    return nullptr;
}

// --- audio thread ------------------------------------------------------------------------

void SdlAudioBackend::DeviceCallback(void* self, std::uint8_t* stream, int length) {
    // A frame is two 4-byte floats, so 8192 bytes make 1024 frames.
    const int frames = length / static_cast<int>(sizeof(float) * kChannels);
    static_cast<SdlAudioBackend*>(self)->Render(reinterpret_cast<float*>(stream), frames);
}

void SdlAudioBackend::Render(float* interleaved, int frames) {
    std::lock_guard lock(mutex_);
    const int chunk = static_cast<int>(mono_.size());
    // A request larger than the mix buffer is split: 2500 frames with a buffer of 1024 are mixed
    // as 1024, 1024 and 452.
    for (int done = 0; done < frames; done += chunk) {
        const int n = std::min(chunk, frames - done);
        std::fill_n(mono_.begin(), n, 0.0f);
        for (Slot& slot : slots_) MixSlot(slot, mono_.data(), n);
        float* out = interleaved + static_cast<std::size_t>(done) * kChannels;
        for (int f = 0; f < n; ++f) {
            // Clamped after all voices are added: two voices at 0.8 sum to 1.6 and come out as 1.
            const float s = std::clamp(mono_[f], -1.0f, 1.0f);
            for (int c = 0; c < kChannels; ++c) out[f * kChannels + c] = s;
        }
    }
}

// Adds to the mono buffer, so the caller must zero it first. The early return leaves appliedGain
// alone, and a resumed voice therefore ramps from the gain it last had.
void SdlAudioBackend::MixSlot(Slot& slot, float* mono, int frames) {
    // A stalled voice (pitch 0) holds its place silently rather than emitting a constant level.
    if (slot.id == 0 || slot.finished || slot.params.paused || !(slot.params.pitch > 0.0f)) return;
    // Clip samples per output frame: a 22050 Hz clip at pitch 1 moves by 0.5, at pitch 2 by 1.
    const double step = slot.params.pitch * slot.clipRate / SdlAudioBackend::kSampleRate;
    const double count = static_cast<double>(slot.count);
    const float from = slot.appliedGain;
    // From 0.2 to 0.6 over 4 frames the gains are 0.2, 0.3, 0.4 and 0.5; the next buffer starts at
    // 0.6.
    const float delta = (slot.params.gain - from) / static_cast<float>(frames);
    for (int f = 0; f < frames; ++f) {
        if (slot.position >= count) {
            // The zero count check keeps an empty looping clip away from fmod by zero and from
            // reading data that is not there.
            if (!slot.params.loop || slot.count == 0) {
                slot.finished = true;
                break;
            }
            slot.position = std::fmod(slot.position, count);
        }
        const std::size_t i = static_cast<std::size_t>(slot.position);
        const float frac = static_cast<float>(slot.position - static_cast<double>(i));
        const float a = slot.data[i];
        // The last sample blends towards the first one when looping, which keeps the seam smooth,
        // and towards silence otherwise.
        const float b =
            i + 1 < slot.count ? slot.data[i + 1] : (slot.params.loop ? slot.data[0] : 0.0f);
        mono[f] += (a + (b - a) * frac) * (from + delta * static_cast<float>(f));
        slot.position += step;
    }
    // Catches a clip whose last step passes the end just as the buffer fills, so the main thread
    // sees it finished one buffer sooner.
    if (!slot.params.loop && slot.position >= count) slot.finished = true;
    slot.appliedGain = slot.params.gain;
}

}  // namespace dinosim
