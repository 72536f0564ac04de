// Kept files: read back only as written by this program, whole and unchanged.
#include "platform/io/kept_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "../../support/scratch_directory.h"

namespace dinosim {
namespace {

// Keeps files in a scratch folder for one test, then keeps none again.
class KeptFile : public ::testing::Test {
  protected:
    KeptFile() { SetKeptFilesDirectory(dir_.Path() / "cache"); }
    ~KeptFile() override { SetKeptFilesDirectory({}); }

    // Writes `payload` as the kept file `name`.
    static bool Write(const std::string& name, std::string_view payload, std::string& error) {
        std::string buffer = KeptFileBuffer(payload.size());
        buffer.append(payload);
        return WriteKeptFile(name, buffer, error);
    }
    // The payload of the kept file `name`, or false.
    static bool Read(const std::string& name, std::string& payload) {
        std::string bytes;
        std::string_view view;
        if (!ReadKeptFile(name, bytes, view)) return false;
        payload = view;
        return true;
    }

    std::string Bytes(const std::string& name) const {
        std::ifstream in(dir_.Path() / "cache" / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    void Replace(const std::string& name, const std::string& bytes) const {
        std::ofstream(dir_.Path() / "cache" / name, std::ios::binary | std::ios::trunc) << bytes;
    }

    test::ScratchDirectory dir_;
};

TEST_F(KeptFile, ReadsBackWhatItWroteAndNothingWhenNoFolderIsSet) {
    ASSERT_NE(KeptFileKey(), 0u) << "the test program has no build id";
    std::string error, payload;
    EXPECT_FALSE(Read("a.bin", payload));  // nothing there yet
    const std::string written("clips\0and more", 14);
    ASSERT_TRUE(Write("a.bin", written, error)) << error;  // the folder is made
    ASSERT_TRUE(Read("a.bin", payload));
    EXPECT_EQ(payload, written);
    ASSERT_TRUE(Write("empty.bin", "", error)) << error;
    EXPECT_TRUE(Read("empty.bin", payload));
    EXPECT_TRUE(payload.empty());

    // What a writer killed before its rename left is cleared by the next write.
    std::ofstream(dir_.Path() / "cache" / "a.bin.tmp-abc123") << "half";
    ASSERT_TRUE(Write("a.bin", written, error)) << error;
    EXPECT_FALSE(std::filesystem::exists(dir_.Path() / "cache" / "a.bin.tmp-abc123"));

    SetKeptFilesDirectory({});
    EXPECT_FALSE(Read("a.bin", payload));
    EXPECT_TRUE(Write("b.bin", written, error));  // kept nowhere, and that is fine
    EXPECT_FALSE(std::filesystem::exists(dir_.Path() / "cache" / "b.bin"));
}

// Any change to a kept file, wherever it is, makes it read as missing.
TEST_F(KeptFile, ADamagedShortOrForeignFileReadsAsMissing) {
    std::string error, payload;
    ASSERT_TRUE(Write("k.bin", std::string(100, 'x'), error)) << error;
    const std::string good = Bytes("k.bin");
    const struct {
        const char* what;
        std::function<void(std::string&)> change;
    } damages[] = {
        {"magic", [](std::string& b) { b[0] ^= 1; }},
        {"another program's key", [](std::string& b) { b[9] ^= 1; }},
        {"payload size", [](std::string& b) { b[16] ^= 1; }},
        {"digest", [](std::string& b) { b[24] ^= 1; }},
        {"one payload bit", [](std::string& b) { b[b.size() - 7] ^= 4; }},
        {"cut short", [](std::string& b) { b.resize(b.size() - 1); }},
        {"grown", [](std::string& b) { b += 'x'; }},
        {"header only", [](std::string& b) { b.resize(20); }},
        {"empty", [](std::string& b) { b.clear(); }},
    };
    for (const auto& d : damages) {
        std::string bytes = good;
        d.change(bytes);
        Replace("k.bin", bytes);
        EXPECT_FALSE(Read("k.bin", payload)) << d.what;
    }
    Replace("k.bin", good);
    EXPECT_TRUE(Read("k.bin", payload));
}

}  // namespace
}  // namespace dinosim
