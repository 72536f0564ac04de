// A machine without a usable sound device: the sound library's own complaints go to the log
// at debug level, not to the terminal, and the game says it once in its own words.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/audio/sdl_audio_backend.h"
#include "platform/core/log.h"
#include "support/scratch_directory.h"

namespace dinosim {
namespace {

TEST(SoundLibraryMessages, StayOffTheTerminalAndReachTheLogAtDebugLevel) {
    // ALSA with a device that exists nowhere fails the same way a machine without a card does.
    setenv("SDL_AUDIODRIVER", "alsa", 1);
    setenv("AUDIODEV", "dinosim-no-such-device", 1);
    test::ScratchDirectory dir("dinosim-sound");
    const std::string captured = (dir / "stderr.txt").string();

    ScopedLogCapture log;
    std::fflush(stderr);
    const int savedStderr = ::dup(2);
    std::FILE* sink = std::fopen(captured.c_str(), "w");
    ASSERT_NE(sink, nullptr);
    ::dup2(::fileno(sink), 2);
    std::string error;
    const bool opened = SdlAudioBackend::Open(error) != nullptr;
    std::fflush(stderr);
    ::dup2(savedStderr, 2);
    ::close(savedStderr);
    std::fclose(sink);
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("AUDIODEV");

    EXPECT_FALSE(opened);
    EXPECT_FALSE(error.empty());
    std::ifstream in(captured);
    const std::string terminal{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(terminal, "");
    for (const LogLine& line : log.Lines()) {
        if (line.text.find("ALSA: ") != std::string::npos) {
            EXPECT_EQ(line.level, LogLevel::Debug) << line.text;
        }
    }
}

}  // namespace
}  // namespace dinosim
