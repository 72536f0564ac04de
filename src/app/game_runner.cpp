#include "app/game_runner.h"

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "app/command_line.h"
#include "app/run_files.h"
#include "app/run_report.h"
#include "app/run_summary.h"
#include "creature/manager.h"
#include "gameplay/daynight/day_night_cycle.h"
#include "platform/animation/animation_system.h"
#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/random.h"
#include "platform/core/scene.h"
#include "platform/input/controller_mappings.h"
#include "platform/input/desktop_input_backend.h"
#include "platform/input/input_module.h"
#include "platform/input/input_system.h"
#include "platform/input/scripted_input_backend.h"
#include "platform/input/touch_controls.h"
#include "platform/io/assets_directory.h"
#include "platform/io/kept_file.h"
#include "platform/io/printable.h"
#include "platform/physics/physics_world.h"
#include "platform/prefs/data_directory.h"
#include "platform/prefs/prefs.h"
#include "platform/render/render_system.h"
#include "platform/scene/scene_manager.h"
#include "platform/services/platform_services.h"
#include "platform/ui/ui_system.h"
#include "platform/window/frame_pacer.h"
#include "platform/window/window.h"
#include "scenes/sandbox_scene.h"
#include "scenes/scene_registry.h"

namespace dinosim {

namespace {

// With display timing (and for screenshots) headless frames advance at a phone's usual rate;
// otherwise, with nothing drawn, one frame per fixed step (50 per second) does the same
// simulation with less presentation work.
constexpr double kDisplayFrameSeconds = 1.0 / 60.0;

// Points content loading at `--assets DIR` after checking that it is a folder.
bool UseAssetsDirectory(const std::string& directory, std::string& error) {
    if (directory.empty()) {
        ResetAssetsDirectory();
        return true;
    }
    std::error_code ec;
    if (!std::filesystem::is_directory(directory, ec)) {
        error = "--assets " + Quoted(directory) + ": " +
                (std::filesystem::exists(directory, ec) ? "not a folder" : "no such folder");
        return false;
    }
    SetAssetsDirectory(directory);
    return true;
}

// The data directory may not exist yet (the preferences create it), but a file in its place
// would make every save fail.
bool CheckDataDirectory(const std::filesystem::path& directory, std::string& error) {
    std::error_code ec;
    const auto status = std::filesystem::status(directory, ec);
    if (std::filesystem::exists(status) && !std::filesystem::is_directory(status)) {
        error =
            "the data folder " + Quoted(directory.string()) + " is not a folder (see --data-dir)";
        return false;
    }
    return true;
}

}  // namespace

// The phone's services around the game: reachability (--offline), the remote configuration
// (--remote-config), analytics and crash records in the data folder, the simulated ad network
// (--ad-fill) whose ads close themselves headless; window focus is the app's foreground.
bool InstallServices(Engine& engine, const CommandLine& options,
                     const std::filesystem::path& dataDir, Window* window, std::string& error) {
    ServicesOptions services;
    services.offline = options.offline;
    services.remoteConfig = options.remoteConfig;
    services.adFill = options.adFill;
    services.dataDir = dataDir;
    services.seed = options.seed;
    services.headless = window == nullptr;
    if (!ServicesModule::Install(engine, services, error)) return false;
    if (window) ServicesModule::Get().ConnectWindow(*window);
    return true;
}

// The on-screen controls read the screen's fingers in every windowed run; with --touch they are
// shown from the start and the mouse plays a finger (headless they take scripted touches).
void AddTouchControls(Engine& engine, Window* window, bool touch) {
    if (!window && !touch) return;
    auto* controls =
        InputSystem::Instance().AddBackend(std::make_unique<TouchControlsBackend>(window, touch));
    Node& node = engine.scenes().PersistentScene().CreateNode("Touch Controls");
    node.AddComponent<TouchControlsOverlay>().controls = controls;
}

// Whatever path a run leaves by, the input backends (one may point at the window) go first.
struct InputBackendsGuard {
    ~InputBackendsGuard() { InputSystem::Instance().ClearBackends(); }
};

int RunGame(const CommandLine& options, std::string& error) {
    RegisterGameScenes();
    const std::string sceneName = options.scene.empty() ? FirstSceneName() : options.scene;
    if (!SceneManager::HasBuilder(sceneName)) {
        error = "unknown scene " + Quoted(sceneName) + " (see --help for the scenes)";
        return 2;
    }
    if (!UseAssetsDirectory(options.assetsDir, error)) return 2;
    const std::filesystem::path dataDir =
        options.dataDir.empty() ? DefaultDataDirectory() : std::filesystem::path(options.dataDir);
    if (!CheckDataDirectory(dataDir, error)) return 2;
    // Every file the run reads or writes is checked now, not after minutes of running.
    if (!RunFilesOf(options, dataDir).Check(error)) return 2;

    if (!options.species.empty() && !CheckSandboxSpecies(options.species, error)) return 2;

    std::optional<ScriptedInputBackend> script;
    if (!options.scriptFile.empty()) {
        script = ScriptedInputBackend::Load(options.scriptFile, error);
        if (!script) return 2;
    }

    Prefs::Initialise(dataDir);
    // Content that is dear to make (the species' clips) is kept for the next start.
    SetKeptFilesDirectory(dataDir / "cache");

    // The window outlives the engine: renderers and the input backend refer to it.
    std::unique_ptr<Window> window;
    if (!options.headless) {
        WindowSettings settings;
        // A screenshot run renders off-screen as fast as it can.
        settings.visible = options.screenshotFile.empty();
        settings.vsync = options.screenshotFile.empty();
        window = Window::Open(settings, error);
        if (!window) {
            error = "cannot open a window: " + error + " (use --headless)";
            return 2;
        }
    }

    Random::InitState(options.seed);
    DayNightCycle::SetStartTimeOverride(options.timeOfDay);
    Engine engine;
    InputBackendsGuard inputGuard;
    InputSystem::Instance().Reset();
    if (window) {
        auto* desktop =
            InputSystem::Instance().AddBackend(std::make_unique<DesktopInputBackend>(window.get()));
        desktop->SetMouseIsTouch(options.touch);
        LoadControllerMappings(dataDir);
    }
    AddTouchControls(engine, window.get(), options.touch);
    if (!options.species.empty()) ChooseSandboxSpecies(engine, options.species, error);
    if (script) {
        InputSystem::Instance().AddBackend(
            std::make_unique<ScriptedInputBackend>(std::move(*script)));
    }
    engine.AddModule(std::make_unique<InputModule>());
    PhysicsWorld::Ensure(engine);
    AnimationSystem::Ensure(engine);
    AudioSystem::Ensure(engine, window ? AudioBackendKind::Sdl : AudioBackendKind::Null);
    RenderSystem& render = window ? engine.AddModule(std::make_unique<RenderSystem>(*window))
                                  : engine.AddModule(std::make_unique<RenderSystem>());
    if (!render.ok()) {
        error = render.error();
        return 2;
    }
    engine.AddModule(std::make_unique<UISystem>());
    if (!InstallServices(engine, options, dataDir, window.get(), error)) return 2;

    if (!engine.scenes().LoadSceneNow(sceneName)) {
        error = "scene " + Quoted(sceneName) +
                " cannot be built: " + engine.activeScene().buildProblem();
        return 2;
    }

    // --no-ik: every scene the run loads (restarts too) stands its creatures without leg IK.
    const Scene* legIKApplied = nullptr;
    auto applyNoIK = [&] {
        if (!options.noIK || legIKApplied == &engine.activeScene()) return;
        legIKApplied = &engine.activeScene();
        if (Manager* manager = Manager::FindOnMainCamera().Get()) manager->useIK = false;
    };
    applyNoIK();

    const auto wallStart = std::chrono::steady_clock::now();
    // A run whose game time stands still (time scale 0 with nothing to resume it) would never
    // end; after this much real time past the request it stops with a warning.
    const double realLimit = options.seconds ? *options.seconds * 10 + 60 : 0;
    FramePacer pacer;
    while (!engine.quitRequested()) {
        if (options.seconds && engine.time().time + 1e-9 >= *options.seconds) break;
        if (options.seconds && engine.time().unscaledTime > realLimit) {
            Log::Warning("Game time stood still; ending the run early");
            break;
        }
        if (!options.screenshotFile.empty() &&
            engine.time().frameCount >= static_cast<std::uint64_t>(options.frames)) {
            break;
        }
        // Screenshots step at the display rate so the same frame count shows the same moment.
        const bool paced = window && options.screenshotFile.empty();
        const bool perStep = !window && !options.displayTiming;
        engine.RunFrame(paced     ? pacer.Tick()
                        : perStep ? engine.time().fixedDeltaTime
                                  : kDisplayFrameSeconds);
        applyNoIK();
        if (window) render.FinishFrame();
    }
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();

    if (!options.screenshotFile.empty() && !render.SaveScreenshot(options.screenshotFile, error)) {
        return 2;
    }
    const RunFigures figures{engine.activeScene().name(), options.seed, wall};
    if (!options.reportFile.empty() &&
        !WriteReportFile(options.reportFile, BuildRunReport(engine, figures), error)) {
        return 2;
    }
    if (options.headless && !options.quiet) {
        std::printf("%s\n", RunSummaryLine(engine, figures).c_str());
    }
    return engine.quitRequested().value_or(0);
}

}  // namespace dinosim
