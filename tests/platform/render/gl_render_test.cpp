// The OpenGL renderer under a private Xvfb: screenshots of known scenes have the expected
// colours in the expected places. Frames are few and small (320×240) except the one
// performance figure at 1280×720.
#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/gui/gui.h"
#include "platform/input/desktop_input_backend.h"
#include "platform/input/input.h"
#include "platform/input/input_module.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/primitive_meshes.h"
#include "platform/render/quality_settings.h"
#include "platform/render/render_settings.h"
#include "platform/render/render_system.h"
#include "platform/render/render_test_scene.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "platform/window/window.h"
#include "xvfb_display.h"

// SDL's D-Bus connection keeps a buffer for the life of the process; it is not ours to free.
extern "C" const char* __lsan_default_suppressions() {
    // LeakSanitizer finds this hook by its exact name, which is why it has C linkage. The rule
    // hides only leaks whose stack passes through libdbus-1.so; leaks from the code under test are
    // still reported.
    return "leak:libdbus-1.so\n";
}

namespace dinosim {
namespace {

// Channels run from 0 to 255 and are held as int, so sums such as sky.r + 40 cannot wrap. Alpha is
// dropped.
struct Rgb {
    int r, g, b;
};

// One X display serves the whole suite, while each test gets its own window and engine. A test
// calls Open, advances with Frames, then reads colours with At or counts from render_->stats().
// Until Open has run, window_, engine_ and render_ are null.
class GlRenderTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        display_ = new test_support::XvfbDisplay();
        // Start receives skipReason_ to fill in, and the right-hand side then puts a prefix before
        // it. The result is never empty after a failure, and that is what SetUp tests to decide
        // whether to skip.
        if (!display_->Start(skipReason_)) skipReason_ = "no X server for GL tests: " + skipReason_;
    }
    static void TearDownTestSuite() {
        delete display_;
        display_ = nullptr;
    }

    void SetUp() override {
        // GTEST_SKIP returns from SetUp and the test body does not run. TearDown still does, and
        // its resets are harmless on null pointers.
        if (!skipReason_.empty()) GTEST_SKIP() << skipReason_;
        // The quality level is static state that outlives a test. Some tests leave it at 2, so
        // each one starts again from 1; otherwise draw counts would depend on the order of the
        // tests.
        QualitySettings::SetQualityLevel(1);
    }
    void TearDown() override {
        engine_.reset();  // modules free their GL objects while the window lives
        window_.reset();
    }

    // Opens a window of this size with an engine drawing into it, and builds the test scene.
    void Open(int width = 320, int height = 240, bool testScene = true) {
        WindowSettings settings;
        settings.width = width;
        settings.height = height;
        settings.visible = false;
        // With vsync on, a frame could wait for the display's refresh, and the 720p figure would
        // measure that wait instead of the drawing.
        settings.vsync = false;
        settings.resizable = false;
        std::string error;
        window_ = Window::Open(settings, error);
        // The ASSERT macros return without a value, so this helper has to stay void.
        ASSERT_TRUE(window_) << error;
        test_support::PinGlDriver();
        engine_ = std::make_unique<Engine>();
        // The engine owns the module; render_ only borrows it. The window has to exist first
        // because RenderSystem is constructed from a reference to it.
        render_ = &engine_->AddModule(std::make_unique<RenderSystem>(*window_));
        ASSERT_TRUE(render_->ok()) << render_->error();
        if (testScene) BuildRenderTestScene(engine_->activeScene());
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            // The step is a fixed 1/60 s and not wall-clock time, so four frames are the same
            // 0.067 s of simulation on a fast or a slow machine.
            engine_->RunFrame(1.0 / 60.0);
            render_->FinishFrame();
        }
    }

    // Colour at a point given as fractions of the picture (0,0 top left).
    Rgb At(float fx, float fy) {
        std::vector<std::uint8_t> rgba;
        int w = 0, h = 0;
        EXPECT_TRUE(render_->ReadPixels(rgba, w, h));
        // The upper clamp lets a fraction of 1.0 land on the last pixel instead of one past it.
        // Only that end is clamped, so fractions must not be negative. In a 320×240 picture, (0.5,
        // 0.97) becomes x = 160 and y = 232.
        const int x = std::min(w - 1, static_cast<int>(fx * w));
        const int y = std::min(h - 1, static_cast<int>(fy * h));
        // Four bytes per pixel, rows from the top. The middle of a 320×240 picture starts at byte
        // (120 × 320 + 160) × 4 = 154240. The cast comes first so that the product is computed in
        // size_t.
        const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * w + x) * 4];
        return {p[0], p[1], p[2]};
    }

    // The result is dereferenced unchecked, so the name must belong to a node that is in the
    // active scene.
    Node& Find(const char* name) { return *engine_->activeScene().Find(name); }

    static test_support::XvfbDisplay* display_;
    static std::string skipReason_;
    std::unique_ptr<Window> window_;  // outlives the engine
    // Declared after window_ because members are destroyed in reverse order: the engine would go
    // first even without the resets in TearDown.
    std::unique_ptr<Engine> engine_;
    // Points into engine_ and is valid only until that is reset.
    RenderSystem* render_ = nullptr;
};

test_support::XvfbDisplay* GlRenderTest::display_ = nullptr;
std::string GlRenderTest::skipReason_;

// Each channel is compared separately, so one wrong pixel can report up to three failures under
// the same label. A tolerance of 0 demands an exact match.
void ExpectNear(Rgb got, Rgb want, int tolerance, const char* where) {
    EXPECT_NEAR(got.r, want.r, tolerance) << where;
    EXPECT_NEAR(got.g, want.g, tolerance) << where;
    EXPECT_NEAR(got.b, want.b, tolerance) << where;
}

TEST_F(GlRenderTest, ScreenshotShowsSkyAboveGroundBelowAndTheBoxInTheMiddle) {
    Open();
    Frames(3);
    const Rgb sky = At(0.5f, 0.02f);
    // The sky is held to a relation and not to an exact colour: blue must lead red by more than 40
    // and be above 150. Its precise shade can change without breaking the test.
    EXPECT_GT(sky.b, sky.r + 40) << "sky at the top is blue";
    EXPECT_GT(sky.b, 150);
    ExpectNear(At(0.5f, 0.97f), {51, 140, 51}, 3, "ground at the bottom");
    ExpectNear(At(0.5f, 0.5f), {217, 26, 26}, 3, "red box in the middle");
    EXPECT_EQ(render_->stats().drawCalls, 5);  // ground, three boxes, sky
    // GL keeps an error flag until it is read, so this one call also covers the frames drawn
    // before it.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // The PNG holds the same picture.
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("dinosim_shot_" + std::to_string(getpid()) + ".png"))
                                 .string();
    std::string error;
    // The process id in the file name keeps test processes running side by side from overwriting
    // each other's picture.
    ASSERT_TRUE(render_->SaveScreenshot(path, error)) << error;
    int w = 0, h = 0, channels = 0;
    // The final 4 makes stb_image return RGBA whatever the file holds, and the offset computed
    // below relies on that. The file's own channel count goes to channels.
    std::uint8_t* png = stbi_load(path.c_str(), &w, &h, &channels, 4);
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 240);
    // Pixel (160, 120), the same one that At(0.5f, 0.5f) read from the renderer, so both routes
    // must give the same red.
    const std::uint8_t* centre = png + (static_cast<std::size_t>(h / 2) * w + w / 2) * 4;
    ExpectNear({centre[0], centre[1], centre[2]}, {217, 26, 26}, 3, "centre of the PNG");
    stbi_image_free(png);
    std::filesystem::remove(path);
}

TEST_F(GlRenderTest, ChangingTheTextureChangesThePixelsOfTheObject) {
    Open();
    Frames(2);
    const Rgb before = At(0.5f, 0.5f);
    const Rgb ground = At(0.5f, 0.97f);

    auto* box = Find(kTestSceneCenterBox).GetComponent<MeshRenderer>();
    auto texture = Texture2D::Create(4, 4, {0.1f, 0.9f, 0.9f, 1});
    // With the material colour at white, the expected pixel is the texture's own colour: 0.1 × 255
    // = 25.5 and 0.9 × 255 = 229.5, or about 26 and 230.
    box->material()->color = {1, 1, 1, 1};
    box->material()->mainTexture = texture;
    Frames(1);
    ExpectNear(At(0.5f, 0.5f), {26, 230, 230}, 3, "textured box");
    EXPECT_NE(At(0.5f, 0.5f).r, before.r);

    texture->Fill({0.9f, 0.9f, 0.1f, 1});  // edited in place, then applied
    // Apply raises the texture's version number. The material still holds the same texture object,
    // so the new pixels must appear without assigning it again.
    texture->Apply();
    Frames(1);
    ExpectNear(At(0.5f, 0.5f), {230, 230, 26}, 3, "re-uploaded texture");
    // Tolerance 0 works because the same pixel of an unchanged object is compared between frames.
    // Any difference would mean that the box's material had affected something else.
    ExpectNear(At(0.5f, 0.97f), ground, 0, "the ground is untouched");
}

TEST_F(GlRenderTest, WaterReflectsByQualityAndTintsTheViewFromBelow) {
    Open();
    Node& lake = engine_->activeScene().CreateNode("Lake");
    lake.SetPosition({0, 0.3f, -4});
    auto water = Material::Create(ShaderKind::Water, {0.05f, 0.25f, 0.35f, 0.9f});
    water->SetColor("_UnderwaterColor", {0.0f, 0.2f, 0.6f, 1});
    lake.AddComponent<MeshRenderer>(MakePlaneMesh(60, 12), water);

    int calls[3] = {};
    // Only the quality level changes between these frames, so a difference in draw calls comes
    // from the level alone.
    for (int level = 0; level < 3; ++level) {
        QualitySettings::SetQualityLevel(level);
        Frames(1);
        calls[level] = render_->stats().drawCalls;
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "quality " << level;
    }
    EXPECT_EQ(calls[0], 6);         // the scene and the water, no reflection
    EXPECT_GT(calls[1], calls[0]);  // plus the mirrored scene
    // Resolution changes the size of the reflection and not the number of objects drawn into it,
    // so the counts must be equal.
    EXPECT_EQ(calls[2], calls[1]);  // the same, at full resolution

    Node& camera = Find(kTestSceneCamera);
    // The lake lies at y = 0.3, so a camera at y = 0.1 is under it. The identity rotation looks
    // along +Z, from z = -8 towards the lake's centre at z = -4.
    camera.SetPosition({0, 0.1f, -8});  // below the surface, looking along it
    camera.SetRotation(IdentityQuat());
    Frames(1);
    const Rgb under = At(0.5f, 0.9f);
    // The underwater colour is (0, 0.2, 0.6), so a tinted pixel has more blue than green and far
    // more blue than red. The point is low in the picture, at 0.9 of its height.
    EXPECT_GT(under.b, under.r + 60) << "the view under water is tinted blue";
    EXPECT_GT(under.b, under.g);
}

TEST_F(GlRenderTest, EveryKindOfRendererDraws) {
    Open();
    Scene& scene = engine_->activeScene();
    RenderSettings::Current().fog = true;

    Node& lit = scene.CreateNode("Lit Sphere");
    lit.SetPosition({-2, 1, -4});
    lit.AddComponent<MeshRenderer>(MakeSphereMesh(0.5f), Material::Create(ShaderKind::Lit));

    // A one-bone skinned box, moved by its bone to the right of the view.
    Node& body = scene.CreateNode("Creature");
    Node& bone = body.CreateChild("root");
    // The body is left where it was created and only the bone is moved. The box can therefore
    // appear at this place only if skinning applies the bone's transform.
    bone.SetLocalPosition({2.5f, 1, -4});
    auto mesh = MakeBoxMesh({1, 1, 1});
    // One bind pose for the one bone. As the identity it leaves the vertices as they are, so the
    // box is centred on the bone.
    mesh->bindPoses = {Mat4(1)};
    // There must be one entry per vertex. The pixel check at the end relies on default weights
    // letting the single bone carry the whole box.
    mesh->boneWeights.assign(mesh->vertexCount(), BoneWeights{});
    auto& skinned = body.AddComponent<SkinnedMeshRenderer>();
    skinned.mesh = mesh;
    skinned.bones = {bone.Self()};
    skinned.rootBone = bone.Self();
    skinned.SetMaterial(Material::Create(ShaderKind::Unlit, {0.9f, 0.1f, 0.9f, 1}));

    Node& fx = scene.CreateNode("Dust");
    fx.SetPosition({0, 2.5f, -3});
    auto& ps = fx.AddComponent<ParticleSystem>();
    ps.settings.rate = 200;

    // Particles need simulated time to appear: 200 per second over 4/60 s gives about 13.
    Frames(4);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_TRUE(skinned.isVisible());
    EXPECT_TRUE(ps.isVisible());
    // The five calls of the test scene plus one each for the sphere, the skinned box and the
    // particle system, however many particles are alive.
    EXPECT_EQ(render_->stats().drawCalls, 8);

    const Camera* camera = Camera::Main();
    // The aspect ratio must be that of the window, or the projected x would miss the box. Viewport
    // y counts up from the bottom while At counts down from the top, hence 1 - p.y below.
    const Vec3 p = camera->WorldToViewportPoint({2.5f, 1, -4}, 320.0f / 240.0f);
    const Rgb seen = At(p.x, 1 - p.y);
    // The material's own colour is about (230, 26, 230). The limits are loose because fog is on
    // and may shift it.
    EXPECT_GT(seen.r, 150);
    EXPECT_GT(seen.b, 150);
    EXPECT_LT(seen.g, 100) << "the skinned box is where its bone put it";
}

class GuiPanel : public Component {
  public:
    bool clicked = false;
    void OnGUI() override {
        GUI::Box({100, 80, 120, 80}, "Panel");
        // The |= evaluates its right side even when clicked is already true, so the button is
        // still drawn. A short-circuiting || would leave it out after the first click.
        clicked |= GUI::Button({110, 100, 100, 30}, "Press");
        // The content is 300 high in a view of 60, so the controls inside are laid out in scrolled
        // coordinates and have to be clipped to the view.
        GUI::BeginScrollView({0, 180, 120, 60}, {0, 0}, {0, 0, 120, 300});
        clicked |= GUI::Button({0, 10, 100, 20}, "Row");
        GUI::Label({0, 40, 100, 20}, "a long line of text that wraps");
        GUI::EndScrollView();
        GUI::TextField({200, 180, 100, 24}, "name");
        GUI::Toolbar({200, 210, 110, 24}, 0, {"A", "B"});
    }
};

TEST_F(GlRenderTest, GuiIsDrawnOverTheScene) {
    Open();
    Frames(1);
    const Rgb bare = At(0.5f, 0.6f);
    auto& panel = engine_->activeScene().CreateNode("Panel").AddComponent<GuiPanel>();
    Frames(2);
    const Rgb covered = At(0.5f, 0.6f);
    // The sampled point is pixel (160, 144). It lies inside the panel, which spans x 100 to 220
    // and y 80 to 160, but below the button, which ends at y = 130. The colour read is therefore
    // the panel's background.
    EXPECT_NE(covered.r, bare.r) << "the panel covers the box";
    EXPECT_GT(render_->stats().guiDrawCalls, 0);
    // No mouse event was sent, so merely drawing the buttons must not count as a click.
    EXPECT_FALSE(panel.clicked);
}

// Breaks the pairing both ways, with an end that has no beginning and a beginning that has no end.
class CarelessGui : public Component {
  public:
    void OnGUI() override {
        GUI::EndScrollView();  // nothing to end
        GUI::BeginScrollView({0, 0, 100, 100}, {0, 0}, {0, 0, 100, 400});
        GUI::Label({0, 0, 100, 20}, "never closed");
    }
};

TEST_F(GlRenderTest, UnbalancedScrollViewsAreSurvived) {
    Open();
    engine_->activeScene().CreateNode("Careless").AddComponent<CarelessGui>();
    ScopedLogCapture log;
    // The second frame opens with a stray EndScrollView right after a frame that left a view open,
    // so state leaking from one frame to the next would meet it.
    Frames(2);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "scroll view was not ended"));
}

TEST_F(GlRenderTest, ScreenshotFailuresSayWhy) {
    std::string error;
    // A default-constructed system has no window, so this part needs neither Open nor an engine.
    RenderSystem headless;
    EXPECT_FALSE(headless.SaveScreenshot("shot.png", error));
    EXPECT_NE(error.find("headless"), std::string::npos) << error;

    Open();
    // The window and renderer exist by now but nothing has been drawn, which must give a different
    // reason from the headless case.
    EXPECT_FALSE(render_->SaveScreenshot("early.png", error));
    EXPECT_NE(error.find("no frame"), std::string::npos) << error;
    Frames(1);
    const std::string bad = "/nonexistent-dir/shot.png";
    EXPECT_FALSE(render_->SaveScreenshot(bad, error));
    EXPECT_NE(error.find(bad), std::string::npos) << error;
}

// The app's windowed wiring: platform events reach the engine, the input system and listeners.
TEST_F(GlRenderTest, WindowEventsReachInputAndTheEngine) {
    Open(320, 240, false);
    // The input system is a singleton, so backends and key states from elsewhere in the process
    // are cleared first.
    InputSystem::Instance().Reset();
    InputSystem::Instance().AddBackend(std::make_unique<DesktopInputBackend>(window_.get()));
    std::vector<bool> focusHeard;
    window_->onFocusChanged.Connect([&](bool focused) { focusHeard.push_back(focused); });

    // SDL_PushEvent copies the event into the queue, so the local may go out of scope. It returns
    // 1 on success, 0 if a filter dropped the event and a negative value on error.
    auto push = [&](SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); };
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_SPACE;
    key.key.windowID = SDL_GetWindowID(window_->sdlWindow());
    push(key);
    // The key press waits in SDL's queue until a frame runs, so adding the module after the push
    // is still in time.
    engine_->AddModule(std::make_unique<InputModule>());
    Frames(1);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));

    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    focus.window.windowID = SDL_GetWindowID(window_->sdlWindow());
    push(focus);
    Frames(1);
    // Exactly one entry: the listener must hear of the loss once, not once per frame.
    EXPECT_EQ(focusHeard, std::vector<bool>{false});
    EXPECT_FALSE(InputSystem::Instance().HasFocus());
    // No key-up event was pushed, so only the loss of focus can have released the key.
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));  // released with the focus

    EXPECT_FALSE(engine_->quitRequested());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    push(quit);
    Frames(1);
    // The optional is empty until a quit is requested and then holds the exit code. Comparing with
    // optional(0) therefore tells a quit with code 0 from no quit at all.
    EXPECT_EQ(engine_->quitRequested(), std::optional<int>(0));
    EXPECT_TRUE(window_->closeRequested());
    InputSystem::Instance().Reset();  // drops the backend before the window goes
}

// Not a pass/fail bound (machines differ): reports the frame time of the test scene at
// 1280×720 on this machine's GL, and checks the draw calls.
TEST_F(GlRenderTest, FrameTimeAt720p) {
    Open(1280, 720);
    auto measure = [&](const char* what) {
        Frames(5);  // warm up: uploads, shader compiles
        constexpr int kFrames = 30;
        const auto start = std::chrono::steady_clock::now();
        Frames(kFrames);
        // GL commands may still be queued when Frames returns. glFinish waits for them, so their
        // cost falls inside the measured time.
        glFinish();
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count() /
            kFrames;
        std::printf("[ figures  ] %s at 1280x720: %.2f ms per frame, %d draw calls\n", what, ms,
                    render_->stats().drawCalls);
        return ms;
    };
    // RecordProperty puts the value into the test's XML report, so the figure can be read without
    // parsing the printed line.
    RecordProperty("frame_ms_720p", std::to_string(measure("test scene")));
    // Still 5 after 35 frames: the statistic covers one frame and is not a running total.
    EXPECT_EQ(render_->stats().drawCalls, 5);

    // The same with a lake reflecting at full resolution.
    QualitySettings::SetQualityLevel(2);
    Node& lake = engine_->activeScene().CreateNode("Lake");
    lake.SetPosition({0, 0.3f, -4});
    lake.AddComponent<MeshRenderer>(MakePlaneMesh(60, 12), Material::Create(ShaderKind::Water));
    RecordProperty("frame_ms_720p_water",
                   std::to_string(measure("test scene + water (quality 2)")));
}

}  // namespace
}  // namespace dinosim
