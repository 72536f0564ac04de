// The game controller path without a device: SDL's virtual joystick plays a pad whose sticks,
// buttons and triggers reach the same axes and keys as the keyboard and mouse; mapping files
// are found where SDL games look for them.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "platform/input/controller_mappings.h"
#include "platform/input/desktop_input_backend.h"
#include "platform/input/input_system.h"

namespace dinosim {
namespace {

// Plays an SDL virtual joystick into InputSystem through DesktopInputBackend, so the controller
// path runs without hardware. A test sets axes and buttons on the pad, then calls Frame, which
// lets SDL turn them into events, hands these to the backend and begins a new input frame; only
// then do the queries show the change. The mapping test stands apart from the fixture and checks
// which files LoadControllerMappings reads.
class VirtualPad : public ::testing::Test {
  protected:
    void SetUp() override {
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
            GTEST_SKIP() << "no SDL game controller subsystem: " << SDL_GetError();
        }
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        // The pad has every axis and button SDL names, so the enum values serve directly as
        // indices in Axis and Button.
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "dinosim test pad";
        deviceIndex_ = SDL_JoystickAttachVirtualEx(&desc);
        ASSERT_GE(deviceIndex_, 0) << SDL_GetError();
        // The input system owns the backend and this pointer only borrows it. It is added before
        // the first Frame so that it receives the event announcing the pad.
        backend_ = input_.AddBackend(std::make_unique<DesktopInputBackend>(nullptr));
        joystick_ = SDL_JoystickOpen(deviceIndex_);
        ASSERT_NE(joystick_, nullptr) << SDL_GetError();
        Frame();  // the pad is announced and opened
    }
    void TearDown() override {
        input_.ClearBackends();
        // GoogleTest runs TearDown even when SetUp skipped or failed, so the joystick may be null
        // and the index still -1.
        if (joystick_) SDL_JoystickClose(joystick_);
        if (deviceIndex_ >= 0) SDL_JoystickDetachVirtual(deviceIndex_);
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
    }

    // SDL's events of this frame go to the backend, then the registry moves to a new frame.
    void Frame() {
        // Values set on a virtual joystick take effect only in an update, so this has to come
        // before the events are polled.
        SDL_JoystickUpdate();
        SDL_GameControllerUpdate();
        SDL_Event e;
        while (SDL_PollEvent(&e)) backend_->HandleEvent(e);
        time_ += 0.02;
        input_.BeginFrame(time_, time_);
    }
    void Axis(SDL_GameControllerAxis axis, Sint16 value) {
        SDL_JoystickSetVirtualAxis(joystick_, axis, value);
    }
    void Button(SDL_GameControllerButton button, bool down) {
        SDL_JoystickSetVirtualButton(joystick_, button, down ? 1 : 0);
    }

    InputSystem input_;
    DesktopInputBackend* backend_ = nullptr;
    SDL_Joystick* joystick_ = nullptr;
    int deviceIndex_ = -1;
    double time_ = 0;
};

TEST_F(VirtualPad, SticksButtonsAndTriggersReachTheGamesAxesAndKeys) {
    // SDL counts stick up as negative, while the game's Vertical is positive for up, so the sign
    // must flip on the way.
    Axis(SDL_CONTROLLER_AXIS_LEFTY, -32767);  // stick up
    Axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    Axis(SDL_CONTROLLER_AXIS_RIGHTX, -32767);
    Frame();
    EXPECT_NEAR(input_.GetAxis("Vertical"), 1, 1e-3);
    EXPECT_NEAR(input_.GetAxis("Horizontal"), 1, 1e-3);
    // The right stick stands in for mouse movement, which is not held within -1 to 1 as the left
    // stick's axes are.
    EXPECT_LT(input_.GetAxis("Mouse X"), -1);

    struct Case {
        SDL_GameControllerButton button;
        KeyCode key;
    };
    for (const Case c : {Case{SDL_CONTROLLER_BUTTON_A, KeyCode::Space},
                         Case{SDL_CONTROLLER_BUTTON_B, KeyCode::LeftControl},
                         Case{SDL_CONTROLLER_BUTTON_Y, KeyCode::F},
                         Case{SDL_CONTROLLER_BUTTON_LEFTSTICK, KeyCode::LeftShift}}) {
        SCOPED_TRACE(KeyCodeName(c.key));
        Button(c.button, true);
        Frame();
        EXPECT_TRUE(input_.GetKeyDown(c.key));
        // Released before the next case, so each button is seen going down and up by itself.
        Button(c.button, false);
        Frame();
        EXPECT_FALSE(input_.GetKey(c.key));
    }

    Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    Frame();
    EXPECT_TRUE(input_.GetMouseButton(0));           // attack
    // The raw trigger axis uses the whole signed range, so a released trigger is -32768; 0 would
    // be half pressed.
    Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);  // a trigger at rest
    Frame();
    EXPECT_FALSE(input_.GetMouseButton(0));
}

TEST(ControllerMappings, ReadFromTheNamedFileAndFromBesideTheDataFolder) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    const auto root = std::filesystem::path(::testing::TempDir()) / "dinosim-pad-mappings";
    // Leftovers of an earlier run that broke off would otherwise be read as well.
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "data");
    // Writes a comment line and one mapping. SDL skips mappings whose platform field names another
    // system, so these count on Linux only.
    auto write = [](const std::filesystem::path& path, const char* guid) {
        std::ofstream(path) << "# test pads\n"
                            << guid << ",Test Pad,a:b0,b:b1,x:b2,y:b3,leftx:a0,lefty:a1,"
                            << "platform:Linux,\n";
    };
    write(root / "named.txt", "0300000034120000cdab000001000000");
    // The IDs differ, so the second file adds a mapping instead of replacing the first. This file
    // lies in the data folder's parent, not in the folder itself.
    write(root / kControllerMappingFile, "0300000034120000cdac000001000000");

    setenv("SDL_GAMECONTROLLERCONFIG_FILE", (root / "named.txt").c_str(), 1);
    // One mapping comes from the file the variable names and one from beside the data folder.
    EXPECT_EQ(LoadControllerMappings(root / "data"), 2);
    // Cleared so that the last call, with a folder that does not exist, has no named file to fall
    // back on.
    unsetenv("SDL_GAMECONTROLLERCONFIG_FILE");
    for (const char* guid :
         {"0300000034120000cdab000001000000", "0300000034120000cdac000001000000"}) {
        char* mapping = SDL_GameControllerMappingForGUID(SDL_JoystickGetGUIDFromString(guid));
        EXPECT_NE(mapping, nullptr) << guid;
        // SDL allocates the returned string and leaves it to the caller to free.
        SDL_free(mapping);
    }
    // No file anywhere: nothing added, nothing fails.
    EXPECT_EQ(LoadControllerMappings(root / "nowhere" / "data"), 0);
    std::filesystem::remove_all(root);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

}  // namespace
}  // namespace dinosim
