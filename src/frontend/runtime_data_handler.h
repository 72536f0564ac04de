#pragma once
// The run-time record of the player's choice (species, its name, skin and eyes), alive for the
// whole run. The selection screen writes the species and its name, the loadout and selection
// screens the appearance; the top bar, the menu preview and the gameplay scene read it.
//
// On creation (the first copy wins; later copies destroy themselves) it sets the game's time
// scale back to 1, takes the record's initial values (those given before activation, else the
// game data's), then reads the stored selection and that species' equipped appearance. Loading
// raises no events and leaves the name as it was.

#include <optional>
#include <string>

#include "events/singelton.h"
#include "frontend/game_data.h"
#include "frontend/static_event.h"

namespace dinosim {

class RuntimeDataHandler : public Singelton<RuntimeDataHandler> {
  public:
    // Raised when the species or its name changes, and when the appearance changes.
    static inline StaticEvent<> OnCreatureChanged;
    static inline StaticEvent<> OnAppearanceChanged;

    // The record's initial values; set it before the handler's node becomes active to replace
    // the game data's.
    std::optional<RuntimeData> runtimeData;

    int GetCreatureIndex() const { return record_.creatureIndex; }
    const std::string& GetDinoName() const { return record_.dinoName; }
    Skin GetSkinType() const { return record_.skinType; }
    Eyes GetEyeType() const { return record_.eyeType; }
    const RuntimeData& GetRuntimeData() const { return record_; }

    void SetCreatureIndex(int index);    // raises OnCreatureChanged when it changes
    void SetDinoName(std::string name);  // always raises OnCreatureChanged
    void SetSkinType(Skin skin);         // raises OnAppearanceChanged when it changes
    void SetEyeType(Eyes eye);

    void LoadFromStoredPreferences();
    // "[RuntimeData] DinoIndex: 3 | Skin: SkinA | Eye: Type0" on the log.
    void PrintRuntimeData() const;

    void Awake() override;

  protected:
    void OnSingletonAwake() override;

  private:
    RuntimeData record_;
};

}  // namespace dinosim
