/*
 * Turns the status of a bounded whole-file read into true or false plus one message, with the size
 * limit and the wording both picked by the kind of file.
 */
#include "platform/io/input_file.h"

#include "platform/io/file_io.h"
#include "platform/io/printable.h"

namespace dinosim {

std::size_t InputSizeLimit(InputKind kind) {
    constexpr std::size_t kMiB = 1024 * 1024;
    switch (kind) {
        case InputKind::Script:
            return 16 * kMiB;  // hours of densely timed events
        case InputKind::Data:
            return 4 * kMiB;  // a hundred times the largest file we ship
        case InputKind::Preferences:
            return 4 * kMiB;
    }
    // Reached only by a value outside the enum; a limit of 0 then refuses any file that is not
    // empty.
    return 0;
}

const char* InputKindName(InputKind kind) {
    switch (kind) {
        case InputKind::Script:
            return "input script";
        case InputKind::Data:
            return "data file";
        case InputKind::Preferences:
            return "preferences file";
    }
    return "file";
}

bool ReadInputFile(const std::filesystem::path& file, InputKind kind, std::string& contents,
                   std::string& error) {
    std::string problem;
    switch (file_io::ReadWholeFile(file, InputSizeLimit(kind), contents, problem)) {
        case file_io::ReadStatus::Ok:
            return true;
        case file_io::ReadStatus::Missing:
            // ReadWholeFile sets no text for Missing, unlike Failed, so it is supplied here.
            problem = "no such file";
            break;
        case file_io::ReadStatus::Failed:
            break;
    }
    // A read that fails midway has already appended bytes; dropping them keeps a partial file from
    // the caller.
    contents.clear();
    error = Printable(file.string()) + ": cannot read " + InputKindName(kind) + ": " + problem;
    return false;
}

}  // namespace dinosim
