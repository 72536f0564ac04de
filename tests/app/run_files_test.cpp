// The files of one run checked together: an output never overwrites an input of the same run
// or another output, however the two paths are spelled.
#include <gtest/gtest.h>

#include <fstream>

#include "app/command_line.h"
#include "app/run_files.h"
#include "support/scratch_directory.h"

namespace dinosim {
namespace {

namespace fs = std::filesystem;

// Parses each argument list, gathers the run's paths with RunFilesOf and asks Check whether they
// can be used together; no game is started. The symbolic link and the dotted paths make different
// strings lead to one file, so comparing the text of the paths would not be enough. The
// preferences file comes in through the data directory handed to RunFilesOf, not through a flag.
TEST(RunFiles, AnOutputThatIsAnInputOrAnotherOutputIsRefused) {
    test::ScratchDirectory dir("dinosim-runfiles");
    std::ofstream(dir / "script.txt") << "1 tap space\n";
    fs::create_symlink(dir / "script.txt", dir / "script-link.txt");
    fs::create_directory(dir / "data");
    std::ofstream(dir / "data/prefs.json") << "{}";
    const std::string d = dir.Path().string();
    struct Case {
        std::vector<std::string> args;
        std::string message;  // empty: the run may go ahead
    };
    // shot.png and r.json do not exist when they are compared, so two spellings of a file still to
    // be written must be matched too. A remote address that merely ends in r.json is no local file
    // and does not clash.
    const Case cases[] = {
        {{"--report", d + "/r.json", "--script", d + "/script.txt"}, ""},
        {{"--report", d + "/script.txt", "--script", d + "/script.txt"},
         "--report '" + d + "/script.txt' is the same file as --script"},
        {{"--report", d + "/./data/../script.txt", "--script", d + "/script-link.txt"},
         "the run would overwrite its own input"},
        {{"--report", d + "/data/prefs.json"}, "is the same file as the preferences file"},
        {{"--report", d + "/shot.png", "--screenshot", d + "/data/../shot.png"},
         "--screenshot '" + d + "/data/../shot.png' is the same file as --report"},
        {{"--report", d + "/r.json", "--remote-config", d + "/r.json"},
         "is the same file as --remote-config"},
        {{"--report", d + "/r.json", "--remote-config", "https://example.org/r.json"}, ""},
        {{"--report", d + "/data"}, "is a directory"},
    };
    for (const Case& c : cases) {
        CommandLine options;
        std::string error;
        ASSERT_TRUE(ParseCommandLine(c.args, options, error)) << error;
        const bool ok = RunFilesOf(options, dir / "data").Check(error);
        // The second argument is the report path in each row, which labels the failure. An empty
        // message means that Check must accept the list.
        EXPECT_EQ(ok, c.message.empty()) << c.args[1] << ": " << error;
        if (!c.message.empty()) {
            EXPECT_NE(error.find(c.message), std::string::npos) << error;
        }
    }
    EXPECT_EQ(std::ifstream(dir / "script.txt").get(), '1');
}

}  // namespace
}  // namespace dinosim
