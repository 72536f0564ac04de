/*
 * Keeps a table of playing voices in step with the backend: a voice ended here is stopped in the
 * backend and erased from the table in the same step. Sources start voices through StartVoice,
 * which uses the same ParamsFor as the per-frame push, so a sound has its right gain from its
 * first sample. BeginFrame must advance the backend before it prunes, and Present then sends
 * parameters for what is left. ParamsFor also stores each gain in the table, and StealOneVoice
 * picks its victim by those stored gains.
 */
#include "platform/audio/audio_system.h"

#include <algorithm>
#include <string>

#include "platform/audio/attenuation.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/null_audio_backend.h"
#include "platform/audio/sdl_audio_backend.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/node.h"

namespace dinosim {

namespace {

// Never returns null: when SDL cannot open, the reason is logged and control falls through to the
// null backend.
std::unique_ptr<AudioBackend> MakeBackend(AudioBackendKind kind) {
    if (kind == AudioBackendKind::Sdl) {
        std::string error;
        if (auto sdl = SdlAudioBackend::Open(error)) {
            Log::Info("audio: playing through SDL driver '" + sdl->driverName() + "'");
            return sdl;
        }
        Log::Warning("audio: " + error + "; sound is off");
    }
    return std::make_unique<NullAudioBackend>();
}

}  // namespace

AudioSystem& AudioSystem::Ensure(Engine& engine, AudioBackendKind kind) {
    if (auto* existing = engine.GetModule<AudioSystem>()) {
        // Compares with the kind asked for, not the kind running. After a failed SDL open the null
        // backend runs, yet a second request for Sdl still matches and gives no warning.
        if (existing->requestedKind_ != kind) {
            Log::Warning(std::string("audio: system already runs the ") +
                         AudioBackendKindName(existing->requestedKind_) +
                         " backend; ensure the audio system before creating audio components");
        }
        return *existing;
    }
    auto& system = engine.AddModule(std::make_unique<AudioSystem>(engine, MakeBackend(kind)));
    // The constructor set this from the backend it received, which is Null after an SDL fallback,
    // so the requested kind has to be written over it here.
    system.requestedKind_ = kind;
    return system;
}

AudioSystem& AudioSystem::Ensure(Engine& engine) {
    if (auto* existing = engine.GetModule<AudioSystem>()) return *existing;
    return Ensure(engine, AudioBackendKind::Null);
}

AudioSystem::AudioSystem(Engine& engine, std::unique_ptr<AudioBackend> backend)
    : engine_(engine), backend_(std::move(backend)) {
    if (!backend_) backend_ = std::make_unique<NullAudioBackend>();
    requestedKind_ = backend_->kind();
    // StartVoice makes room before it adds, so the table stays within kMaxVoices and neither
    // vector has to reallocate while playing.
    voices_.reserve(kMaxVoices);
    updates_.reserve(kMaxVoices);
}

AudioSystem::~AudioSystem() {
    for (const Voice& v : voices_) backend_->StopVoice(v.id);
}

NullAudioBackend* AudioSystem::nullBackend() {
    return dynamic_cast<NullAudioBackend*>(backend_.get());
}

AudioListener* AudioSystem::listener() const {
    // Walks from the newest entry back and skips references whose listener is gone, so hearing
    // falls back to the one enabled before it.
    for (auto it = listeners_.rbegin(); it != listeners_.rend(); ++it) {
        if (AudioListener* l = it->Get()) return l;
    }
    return nullptr;
}

// --- the frame ---------------------------------------------------------------------------

void AudioSystem::BeginFrame() {
    // Must come before the queries below, so that a voice whose end falls within this step is
    // dropped in this frame and not the next.
    backend_->Advance(engine_.time().unscaledDeltaTime);
    std::erase_if(voices_, [this](const Voice& v) {
        if (v.source && backend_->QueryVoice(v.id).playing) return false;
        // Needed even for a voice that has already run out: the SDL backend keeps a finished slot,
        // and its clip, until the voice is stopped or the slot is reused.
        backend_->StopVoice(v.id);
        return true;
    });
}

void AudioSystem::Present() {
    PushParams(nullptr);
}

void AudioSystem::SetPaused(bool paused) {
    paused_ = paused;
    PushParams(nullptr);
}

// Besides filling the batch, this refreshes the stored gain of each voice it visits through
// ParamsFor. The backend is called once, even when the batch is empty.
void AudioSystem::PushParams(const AudioSource* only) {
    updates_.clear();
    for (Voice& v : voices_) {
        const AudioSource* source = v.source.Get();
        if (!source) continue;  // dropped at the next BeginFrame
        if (only && source != only) continue;
        updates_.push_back({v.id, ParamsFor(*source, v)});
    }
    backend_->UpdateVoices(updates_);
}

VoiceParams AudioSystem::ParamsFor(const AudioSource& source, Voice& voice) {
    // Stays 1 for a source with no spatial blend, and also when there is no listener to measure
    // the distance from.
    float spatial = 1.0f;
    if (source.spatialBlend() > 0.0f) {
        if (const AudioListener* l = listener()) {
            const float distance =
                glm::length(source.GetNode().position() - l->GetNode().position());
            // Keeps the range ordered when a source has its maximum below its minimum: with
            // minimum 5 and maximum 2, the attenuation gets 5 and 5.
            const float maxDistance = std::max(source.minDistance(), source.maxDistance());
            spatial = SpatialGain(
                source.spatialBlend(),
                DistanceAttenuation(distance, source.minDistance(), maxDistance, source.rolloff()));
        } else if (!warnedNoListener_) {
            warnedNoListener_ = true;
            Log::Warning("audio: no AudioListener; 3D sources play at full volume");
        }
    }
    VoiceParams p;
    // The factors multiply: volume 0.5, one-shot scale 0.8, spatial 0.5 and group gain 1 give 0.2.
    // Mute only zeroes the gain, so a muted voice still moves through its clip and ends on time.
    p.gain = source.mute() ? 0.0f
                           : source.volume() * voice.volumeScale * spatial *
                                 mixer_.GroupGain(source.outputGroup());
    p.pitch = source.pitch();
    // A one-shot plays through once even when its source is set to loop.
    p.loop = !voice.oneShot && source.loop();
    // The source's own pause holds regardless; ignoreListenerPause exempts it from the global
    // pause only.
    p.paused = source.paused_ || (paused_ && !source.ignoreListenerPause());
    voice.gain = p.gain;
    return p;
}

// --- voices ------------------------------------------------------------------------------

VoiceId AudioSystem::StartVoice(AudioSource& source, const AudioClipPtr& clip, float volumeScale,
                                bool oneShot, double startSeconds) {
    // Makes room before the backend is asked, because the SDL backend has just kMaxVoices slots
    // and refuses a start when all are busy.
    if (voices_.size() >= static_cast<std::size_t>(kMaxVoices)) StealOneVoice();
    Voice voice{nextId_++, Ref<AudioSource>(&source), volumeScale, oneShot, 0.0f};

    VoiceStart start;
    start.id = voice.id;
    start.clip = clip;
    // Also sets voice.gain. Left at its initial 0, a new voice would look like the quietest one to
    // StealOneVoice until the next push.
    start.params = ParamsFor(source, voice);
    start.startSeconds = startSeconds;
    start.sourceName = source.GetNode().name();
    start.group = source.outputGroup();
    start.volume = source.volume() * volumeScale;
    start.oneShot = oneShot;
    start.gameTime = engine_.time().time;
    start.realTime = engine_.time().unscaledTime;
    if (!backend_->StartVoice(start)) {
        Log::Debug("audio: no free voice for '" + clip->name() + "'");
        return 0;
    }
    voices_.push_back(voice);
    return voice.id;
}

void AudioSystem::StealOneVoice() {
    auto victim =
        std::min_element(voices_.begin(), voices_.end(), [](const Voice& a, const Voice& b) {
            // With gains 0.3 (id 7), 0.1 (id 9) and 0.1 (id 4), the victim is id 4.
            return a.gain != b.gain ? a.gain < b.gain : a.id < b.id;
        });
    if (victim == voices_.end()) return;
    backend_->StopVoice(victim->id);
    voices_.erase(victim);
}

void AudioSystem::StopVoice(VoiceId id) {
    // 0 is what StartVoice returns on failure, so a caller may pass that result straight on. An id
    // that has already ended is ignored as well.
    if (id == 0) return;
    auto it =
        std::find_if(voices_.begin(), voices_.end(), [id](const Voice& v) { return v.id == id; });
    if (it == voices_.end()) return;
    backend_->StopVoice(id);
    voices_.erase(it);
}

// Ends one-shots as well as the main voice, since both carry the same source reference.
void AudioSystem::StopVoicesOf(const AudioSource& source) {
    std::erase_if(voices_, [&](const Voice& v) {
        if (v.source.Get() != &source) return false;
        backend_->StopVoice(v.id);
        return true;
    });
}

bool AudioSystem::HasVoice(VoiceId id) const {
    return id != 0 &&
           std::any_of(voices_.begin(), voices_.end(), [id](const Voice& v) { return v.id == id; });
}

bool AudioSystem::HasVoiceOf(const AudioSource& source) const {
    return std::any_of(voices_.begin(), voices_.end(),
                       [&](const Voice& v) { return v.source.Get() == &source; });
}

double AudioSystem::VoiceSeconds(VoiceId id) {
    return HasVoice(id) ? backend_->QueryVoice(id).seconds : 0.0;
}

void AudioSystem::SeekVoice(VoiceId id, double seconds) {
    if (HasVoice(id)) backend_->SeekVoice(id, seconds);
}

// --- listeners ---------------------------------------------------------------------------

void AudioSystem::AddListener(AudioListener& listener) {
    // Removing first prevents duplicates and moves a listener that is enabled again to the end,
    // where listener() looks first.
    RemoveListener(listener);
    // Clears out dead references so that the size check below counts living listeners only.
    std::erase_if(listeners_, [](const Ref<AudioListener>& l) { return !l; });
    listeners_.emplace_back(&listener);
    if (listeners_.size() > 1 && !warnedManyListeners_) {
        warnedManyListeners_ = true;
        Log::Warning(
            "audio: more than one AudioListener is enabled; the last one enabled is heard");
    }
}

void AudioSystem::RemoveListener(AudioListener& listener) {
    std::erase_if(listeners_, [&](const Ref<AudioListener>& l) { return l.Get() == &listener; });
}

}  // namespace dinosim
