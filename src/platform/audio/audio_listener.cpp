/*
 * Passes the enabling and disabling of listeners, and the global pause, on to the engine's audio
 * system.
 */
#include "platform/audio/audio_listener.h"

#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"

namespace dinosim {

void AudioListener::SetPause(bool paused) {
    if (Engine* engine = Engine::TryCurrent()) AudioSystem::Ensure(*engine).SetPaused(paused);
}

// False when there is no current engine or it has no audio system.
bool AudioListener::pause() {
    Engine* engine = Engine::TryCurrent();
    const AudioSystem* system = engine ? engine->GetModule<AudioSystem>() : nullptr;
    return system && system->paused();
}

void AudioListener::OnEnable() {
    AudioSystem::Ensure(GetNode().scene()->engine()).AddListener(*this);
}

// Looks the system up without Ensure: if there is none, there is nothing to leave.
void AudioListener::OnDisable() {
    if (auto* system = GetNode().scene()->engine().GetModule<AudioSystem>()) {
        system->RemoveListener(*this);
    }
}

}  // namespace dinosim
