#include "app/game_runner.h"

#include <chrono>
#include <cstdio>

#include "app/command_line.h"
#include "app/run_report.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/scene.h"
#include "platform/input/input_module.h"
#include "platform/input/input_system.h"
#include "platform/input/scripted_input_backend.h"
#include "platform/prefs/data_directory.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/scene_manager.h"
#include "scenes/scene_registry.h"

namespace dinosim {

namespace {

// Headless frames advance at a phone's usual rate; the fixed steps run at 50 per second.
constexpr double kHeadlessFrameSeconds = 1.0 / 60.0;

}  // namespace

int RunGame(const CommandLine& options, std::string& error) {
    RegisterGameScenes();
    const std::string sceneName = options.scene.empty() ? FirstSceneName() : options.scene;
    if (!SceneManager::HasBuilder(sceneName)) {
        error = "unknown scene '" + sceneName + "'";
        return 2;
    }
    if (!options.reportFile.empty() && !CheckReportWritable(options.reportFile, error)) return 2;

    std::optional<ScriptedInputBackend> script;
    if (!options.scriptFile.empty()) {
        script = ScriptedInputBackend::Load(options.scriptFile, error);
        if (!script) return 2;
    }

    const std::filesystem::path dataDir =
        options.dataDir.empty() ? DefaultDataDirectory() : std::filesystem::path(options.dataDir);
    Prefs::Initialise(dataDir);

    Random::InitState(options.seed);
    Engine engine;
    InputSystem::Instance().Reset();
    if (script)
        InputSystem::Instance().AddBackend(
            std::make_unique<ScriptedInputBackend>(std::move(*script)));
    engine.AddModule(std::make_unique<InputModule>());

    if (!options.headless) {
        std::puts("dinosim: this build has no window yet; running headless");
    }
    engine.scenes().LoadSceneNow(sceneName);

    const auto wallStart = std::chrono::steady_clock::now();
    // A run whose game time stands still (time scale 0 with nothing to resume it) would never
    // end; after this much simulated real time past the request it stops with a warning.
    const double realLimit = options.seconds ? *options.seconds * 10 + 60 : 0;
    while (!engine.quitRequested()) {
        if (options.seconds && engine.time().time + 1e-9 >= *options.seconds) break;
        if (options.seconds && engine.time().unscaledTime > realLimit) {
            Log::Warning("Game time stood still; ending the run early");
            break;
        }
        engine.RunFrame(kHeadlessFrameSeconds);
    }
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();

    if (!options.reportFile.empty()) {
        RunFigures figures{engine.activeScene().name(), options.seed, wall};
        if (!WriteReportFile(options.reportFile, BuildRunReport(engine, figures), error)) return 2;
    }
    InputSystem::Instance().ClearBackends();
    return engine.quitRequested().value_or(0);
}

}  // namespace dinosim
