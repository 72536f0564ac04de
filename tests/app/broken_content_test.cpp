// Broken content ends a run at start with status 2 and a message naming the file, the species
// and the field: nothing half-loaded runs. Each case breaks one file of a copy of the assets.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>

#include "support/scratch_directory.h"

namespace dinosim {
namespace {

namespace fs = std::filesystem;

// Copies the asset tree, damages one file of the copy and runs the real binary on it, so the
// checks see what a user would see: an exit status and some text. RunParade returns both in a
// ParadeRun. Edit makes the breaking step for most cases, and the loop in the test applies that
// step between a fresh copy and a run. Each case therefore starts from the shipped assets,
// whatever the case before it did to them.
struct ParadeRun {
    int status = -1;
    std::string output;
};

// Asking for 0 seconds leaves no game time to simulate, so the result comes from loading. The
// redirection at the end joins the error stream to the one popen reads; without it the messages
// would be lost to the test.
ParadeRun RunParade(const fs::path& assets, const fs::path& data) {
    const std::string command = std::string(DINOSIM_BINARY) +
                                " --headless --quiet --scene Parade --seconds 0 --assets " +
                                assets.string() + " --data-dir " + data.string() + " 2>&1";
    ParadeRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) run.output += buffer;
    // pclose waits for the process and returns its status in packed form. It comes after the read
    // loop, so the child can write all its text before the pipe is closed.
    const int raw = pclose(pipe);
    // Exit codes lie in 0 to 255, so -1 for a process that did not exit by itself cannot be taken
    // for the expected 2.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}

std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the first match of `pattern` in the file.
std::function<void(const fs::path&)> Edit(std::string pattern, std::string replacement) {
    // Both strings are captured by value, because the returned function runs long after the
    // arguments of Edit are gone.
    return [pattern, replacement](const fs::path& file) {
        const std::string text = Read(file);
        const std::string edited = std::regex_replace(text, std::regex(pattern), replacement,
                                                      std::regex_constants::format_first_only);
        // A pattern that no longer matches would leave the file whole and the run would then
        // succeed. Failing here points at the outdated pattern instead of at a puzzling exit
        // status. The assertion leaves this function only, so the case still goes on to its run.
        ASSERT_NE(edited, text) << file << ": " << pattern;
        std::ofstream(file, std::ios::binary | std::ios::trunc) << edited;
    };
}

TEST(BrokenContent, EachKindOfBrokenFileEndsTheRunAtStartNamingIt) {
    test::ScratchDirectory dir("dinosim-content");
    const fs::path assets = dir / "assets";
    struct Case {
        std::string file;  // under assets/
        std::function<void(const fs::path&)> breakIt;
        std::vector<std::string> named;  // every fragment the message must hold
    };
    const Case cases[] = {
        {"species/Rex.json",
         Edit(R"("baseMass": [0-9.]+)", R"("baseMass": -5)"),
         {"Rex.json", "species \"Rex\"", "field \"baseMass\""}},
        {"species/Rex.json",
         Edit(R"("canWalk": true)", R"("canWalk": 3)"),
         {"Rex.json", "\"canWalk\""}},
        {"species/Rex.json",
         Edit(R"("baseMass")", R"("baseMass": 1, "baseMass")"),
         {"Rex.json", "\"baseMass\"", "given twice"}},
        {"species/Rex.json", Edit(R"(\}\s*$)", ""), {"Rex.json"}},
        {"species/Rex.json",
         [](const fs::path& file) {
             // mkfifo fails on a path that exists, so the regular file goes first. Opening a FIFO
             // for reading blocks while it has no writer, so a loader that just opened it would
             // hang here.
             fs::remove(file);
             ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
         },
         {"Rex.json", "is a FIFO"}},
        {"species/Rex.json", [](const fs::path& file) { fs::remove(file); }, {"Rex"}},
        {"controllers/pachy.json",
         Edit(R"("default": "Idle1A")", R"("default": "Nowhere")"),
         {"pachy.json", "default", "Nowhere"}},
        {"controllers/pachy.json", Edit(R"(\{)", "{{"), {"pachy.json"}},
        {"species/Rex.json",
         Edit(R"("baseMass": [0-9.]+)", R"("baseMass": 1e400)"),
         {"Rex.json", "line ", "field \"baseMass\"", "1e400 is out of range"}},
        {"controllers/pachy.json",
         Edit(R"("blend": 0\.2)", R"("blend": 1e300)"),
         {"pachy.json", "transitions[", ".blend", "must be in [0, 10]"}},
        {"controllers/pachy.json",
         Edit(R"("species": \["Pachy"\])", R"("species": ["Pachy", "Pachy"])"),
         {"pachy.json", "species[1]", "\"Pachy\" is listed twice"}},
        // The behaviour tables in the same files: read at start too, numbers bounded.
        {"controllers/large_biped.json",
         Edit(R"("pitch": \[1, 1\.25\])", R"("pitch": [1, 1e30])"),
         {"large_biped.json", "behaviour.voices.Growl.pitch[1]", "must be a number in"}},
        {"controllers/large_biped.json",
         Edit(R"("when": "t > 0\.5")", R"("when": "t > nan")"),
         {"large_biped.json", "behaviour.states.", "a window is"}},
        {"controllers/large_biped.json",
         Edit(R"("gain": 5,)", R"("gain": -5,)"),
         {"large_biped.json", "behaviour.lean.gain"}},
        {"controllers/pachy.json",
         Edit(R"("species": \["Pachy"\])", R"("species": ["Rex"])"),
         {"pachy.json", "Rex"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file + " / " + c.named.back());
        // The copy does not overwrite existing files, so the old tree has to go first; this also
        // clears away a FIFO or a missing file left by an earlier case.
        fs::remove_all(assets);
        fs::copy(DINOSIM_SOURCE_DIR "/assets", assets, fs::copy_options::recursive);
        c.breakIt(assets / c.file);
        const ParadeRun run = RunParade(assets, dir / "data");
        EXPECT_EQ(run.status, 2) << run.output;
        for (const std::string& fragment : c.named) {
            EXPECT_NE(run.output.find(fragment), std::string::npos) << run.output;
        }
        // One message, not one per species.
        EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
    }
}

}  // namespace
}  // namespace dinosim
