/*
 * Holds one record of the chosen species and appearance, and raises an event when a setter changes
 * it. The record is filled in two steps: initial values first, then the stored preferences on top.
 * If neither source of initial values is available, the record keeps its defaults before the
 * preferences are read.
 */
#include "frontend/runtime_data_handler.h"

#include "frontend/game_data_loader.h"
#include "frontend/stored_preferences.h"
#include "platform/core/log.h"
#include "platform/core/time.h"

namespace dinosim {

void RuntimeDataHandler::Awake() {
    // Every copy does this, even one about to destroy itself: a scene reached from a frozen
    // screen starts at normal speed.
    Time::SetTimeScale(1);
    Singelton<RuntimeDataHandler>::Awake();
}

void RuntimeDataHandler::OnSingletonAwake() {
    if (runtimeData) {
        record_ = *runtimeData;
    } else if (const std::optional<GameData> data = LoadShippedGameData()) {
        record_ = data->runtimeData;
    }
    LoadFromStoredPreferences();
}

void RuntimeDataHandler::LoadFromStoredPreferences() {
    // The species is read first because the skin and eye lookups use its index. Fields are
    // assigned directly, as the setters would raise events.
    record_.creatureIndex = GamePrefs::SelectedDinoIndex();
    record_.skinType = GamePrefs::EquippedSkin(record_.creatureIndex, record_.skinType);
    record_.eyeType = GamePrefs::EquippedEye(record_.creatureIndex, record_.eyeType);
}

void RuntimeDataHandler::SetCreatureIndex(int index) {
    // Setting the species leaves skin and eyes alone; a caller that wants that species' equipped
    // look has to set them too.
    if (index == record_.creatureIndex) return;
    record_.creatureIndex = index;
    OnCreatureChanged.Invoke();
}

void RuntimeDataHandler::SetDinoName(std::string name) {
    record_.dinoName = std::move(name);
    OnCreatureChanged.Invoke();
}

void RuntimeDataHandler::SetSkinType(Skin skin) {
    if (skin == record_.skinType) return;
    record_.skinType = skin;
    OnAppearanceChanged.Invoke();
}

void RuntimeDataHandler::SetEyeType(Eyes eye) {
    if (eye == record_.eyeType) return;
    record_.eyeType = eye;
    OnAppearanceChanged.Invoke();
}

void RuntimeDataHandler::PrintRuntimeData() const {
    Log::Info("[RuntimeData] DinoIndex: " + std::to_string(record_.creatureIndex) +
              " | Skin: " + std::string(SkinName(record_.skinType)) +
              " | Eye: " + std::string(EyesName(record_.eyeType)));
}

}  // namespace dinosim
