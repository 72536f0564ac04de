/*
 * Simulates playback without reading any samples: each voice is a clip, its parameters and a play
 * head that moves in Advance. StartVoice adds both a live voice and a play record. The voice goes
 * when it is stopped or runs out, while the record stays until ClearPlays.
 */
#include "platform/audio/null_audio_backend.h"

#include <algorithm>
#include <cmath>

namespace dinosim {

bool NullAudioBackend::StartVoice(const VoiceStart& start) {
    if (!start.clip) return false;
    plays_.push_back(PlayRecord{start.id, start.clip->name(), std::string(start.sourceName),
                                start.volume, start.params.gain, start.params.pitch, start.gameTime,
                                start.realTime, start.group, start.oneShot, start.params.loop});
    voices_.push_back(Voice{start.id, start.clip, start.params, start.startSeconds});
    return true;
}

void NullAudioBackend::UpdateVoices(std::span<const VoiceUpdate> updates) {
    for (const VoiceUpdate& u : updates) {
        if (Voice* v = Find(u.id)) v->params = u.params;
    }
}

void NullAudioBackend::SeekVoice(VoiceId id, double seconds) {
    // Seeking to the full length does not end the voice here; the next Advance that moves it ends
    // or wraps it.
    if (Voice* v = Find(id)) v->seconds = std::clamp(seconds, 0.0, v->clip->length());
}

void NullAudioBackend::StopVoice(VoiceId id) {
    std::erase_if(voices_, [id](const Voice& v) { return v.id == id; });
}

VoiceStatus NullAudioBackend::QueryVoice(VoiceId id) {
    if (const Voice* v = Find(id)) return {true, v->seconds};
    return {};
}

void NullAudioBackend::Advance(double realSeconds) {
    // Written as a negation so that NaN is rejected along with zero and negative steps.
    if (!(realSeconds > 0.0)) return;
    std::erase_if(voices_, [realSeconds](Voice& v) {
        if (v.params.paused) return false;
        const double length = v.clip->length();
        v.seconds += realSeconds * v.params.pitch;
        if (v.seconds < length) return false;
        // A looping clip of zero length ends here, because fmod by zero would give NaN and the
        // voice would never finish.
        if (!v.params.loop || length <= 0.0) return true;
        // Keeps the overshoot: a 2 s clip at 1.5 s that moves on by 3 s reaches 4.5 and continues
        // from 0.5.
        v.seconds = std::fmod(v.seconds, length);
        return false;
    });
}

std::optional<VoiceParams> NullAudioBackend::CurrentParams(VoiceId id) const {
    if (const Voice* v = Find(id)) return v->params;
    return std::nullopt;
}

NullAudioBackend::Voice* NullAudioBackend::Find(VoiceId id) {
    auto it =
        std::find_if(voices_.begin(), voices_.end(), [id](const Voice& v) { return v.id == id; });
    return it == voices_.end() ? nullptr : &*it;
}

const NullAudioBackend::Voice* NullAudioBackend::Find(VoiceId id) const {
    return const_cast<NullAudioBackend*>(this)->Find(id);
}

}  // namespace dinosim
