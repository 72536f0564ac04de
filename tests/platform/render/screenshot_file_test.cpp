// The PNG file of a screenshot: written whole, or an error; never an empty picture.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/render/screenshot.h"
#include "support/full_disk.h"
#include "support/scratch_directory.h"

namespace dinosim {
namespace {

namespace fs = std::filesystem;

TEST(ScreenshotFile, IsAWholePngOrAnErrorOnAFullDisk) {
    test::ScratchDirectory dir("dinosim-shot");
    const std::vector<std::uint8_t> pixels(64 * 32 * 4, 200);
    std::string error;
    ASSERT_TRUE(WritePng((dir / "shot.png").string(), pixels, 64, 32, error)) << error;
    char signature[8] = {};
    std::ifstream(dir / "shot.png", std::ios::binary).read(signature, 8);
    // A PNG file starts with one non-text byte followed by the letters PNG, so the comparison
    // skips the first byte.
    EXPECT_EQ(std::string(signature + 1, 3), "PNG");

    fs::create_directory(dir / "disk");
    // The callback returns a different number for each failure: 10 if the write claimed success,
    // 11 if the error did not give the cause, 12 if a partial file was left behind. 0 means all
    // was right.
    const auto result = test::RunOnDisk(test::DiskState::Full, dir / "disk", [&] {
        const std::string shot = (dir / "disk" / "shot.png").string();
        std::string fullError;
        if (WritePng(shot, pixels, 64, 32, fullError)) return 10;
        if (fullError.find("No space left on device") == std::string::npos) return 11;
        return fs::exists(shot) ? 12 : 0;
    });
    // An empty result means that the callback could not be run on such a disk, which is not a
    // failure of WritePng.
    if (!result) GTEST_SKIP() << "this machine does not let the test mount a small tmpfs";
    EXPECT_EQ(*result, 0);
}

}  // namespace
}  // namespace dinosim
