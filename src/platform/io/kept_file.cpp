#include "platform/io/kept_file.h"

#include <cpuid.h>
#include <elf.h>
#include <link.h>

#include <cstring>
#include <system_error>

#include "platform/core/digest.h"
#include "platform/io/file_io.h"

namespace dinosim {

namespace {

// Layout: magic, program key, payload size, payload digest, payload.
constexpr char kMagic[8] = {'D', 'S', 'K', 'E', 'P', 'T', '0', '1'};
constexpr std::size_t kHeaderBytes = sizeof kMagic + 3 * sizeof(std::uint64_t);
constexpr std::size_t kMaxFileBytes = std::size_t(256) << 20;

std::filesystem::path& Directory() {
    static std::filesystem::path directory;
    return directory;
}

// The GNU build id of one loaded object; empty when it has none.
std::string_view BuildIdOf(const dl_phdr_info& info) {
    const auto align4 = [](std::size_t n) { return (n + 3) & ~std::size_t(3); };
    for (ElfW(Half) i = 0; i < info.dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = info.dlpi_phdr[i];
        if (segment.p_type != PT_NOTE) continue;
        const auto* at = reinterpret_cast<const char*>(info.dlpi_addr + segment.p_vaddr);
        const char* end = at + segment.p_memsz;
        while (at + sizeof(ElfW(Nhdr)) <= end) {
            ElfW(Nhdr) note;
            std::memcpy(&note, at, sizeof note);
            const char* name = at + sizeof note;
            const char* desc = name + align4(note.n_namesz);
            if (desc + note.n_descsz > end) break;
            if (note.n_type == NT_GNU_BUILD_ID && note.n_namesz == 4 &&
                std::memcmp(name, "GNU", 4) == 0)
                return {desc, note.n_descsz};
            at = desc + align4(note.n_descsz);
        }
    }
    return {};
}

struct LoadedObjects {
    Digest digest;
    std::size_t count = 0;
    bool programHasId = true;
};

// Adds each loaded object's name and build id; the first object listed is the program.
int AddLoadedObject(dl_phdr_info* info, std::size_t, void* data) {
    auto& objects = *static_cast<LoadedObjects*>(data);
    const std::string_view id = BuildIdOf(*info);
    if (objects.count++ == 0 && id.empty()) objects.programHasId = false;
    objects.digest.Add(info->dlpi_name, std::strlen(info->dlpi_name)).Add(id.data(), id.size());
    return 0;
}

// The vendor, model and feature flags; not what differs from core to core (leaf 1's EBX holds
// the core's own id).
void AddProcessorFeatures(Digest& digest) {
    unsigned regs[4] = {};
    if (__get_cpuid(0, &regs[0], &regs[1], &regs[2], &regs[3])) digest.AddValue(regs);
    if (__get_cpuid(1, &regs[0], &regs[1], &regs[2], &regs[3])) {
        regs[1] = 0;
        digest.AddValue(regs);
    }
    if (__get_cpuid_count(7, 0, &regs[0], &regs[1], &regs[2], &regs[3])) digest.AddValue(regs);
}

std::uint64_t KeyOfThisProgram() {
    LoadedObjects objects;
    dl_iterate_phdr(AddLoadedObject, &objects);
    // Without the program's build id a rebuilt program could not be told apart.
    if (!objects.programHasId) return 0;
    AddProcessorFeatures(objects.digest);
    return objects.digest.value() | 1;  // never 0, which means "no key"
}

// Worked out before main, while the objects loaded are the program and the libraries it was
// linked with: libraries opened later (a window's drivers) must not change the key.
const std::uint64_t kProgramKey = KeyOfThisProgram();

std::uint64_t Read(const std::string& in, std::size_t at) {
    std::uint64_t value;
    std::memcpy(&value, in.data() + at, sizeof value);
    return value;
}

}  // namespace

void SetKeptFilesDirectory(std::filesystem::path directory) {
    Directory() = std::move(directory);
}

const std::filesystem::path& KeptFilesDirectory() {
    return Directory();
}

std::uint64_t KeptFileKey() {
    return kProgramKey;
}

bool ReadKeptFile(std::string_view name, std::string& bytes, std::string_view& payload) {
    if (Directory().empty() || kProgramKey == 0) return false;
    std::string problem;
    if (file_io::ReadWholeFile(Directory() / name, kMaxFileBytes, bytes, problem) !=
        file_io::ReadStatus::Ok)
        return false;
    if (bytes.size() < kHeaderBytes || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0 ||
        Read(bytes, sizeof kMagic) != kProgramKey ||
        Read(bytes, sizeof kMagic + 8) != bytes.size() - kHeaderBytes)
        return false;
    const std::string_view body(bytes.data() + kHeaderBytes, bytes.size() - kHeaderBytes);
    if (Digest().Add(body.data(), body.size()).value() != Read(bytes, sizeof kMagic + 16))
        return false;
    payload = body;
    return true;
}

std::string KeptFileBuffer(std::size_t payloadBytes) {
    std::string buffer;
    buffer.reserve(kHeaderBytes + payloadBytes);
    buffer.resize(kHeaderBytes);
    return buffer;
}

bool WriteKeptFile(std::string_view name, std::string& buffer, std::string& error) {
    if (Directory().empty() || kProgramKey == 0) return true;
    if (buffer.size() < kHeaderBytes) {
        error = "kept file '" + std::string(name) + "': the buffer has no room for its header";
        return false;
    }
    const std::string_view body(buffer.data() + kHeaderBytes, buffer.size() - kHeaderBytes);
    const std::uint64_t header[3] = {kProgramKey, body.size(),
                                     Digest().Add(body.data(), body.size()).value()};
    std::memcpy(buffer.data(), kMagic, sizeof kMagic);
    std::memcpy(buffer.data() + sizeof kMagic, header, sizeof header);
    std::error_code ec;
    std::filesystem::create_directories(Directory(), ec);
    const std::filesystem::path file = Directory() / name;
    // A writer killed before its rename leaves its temporary behind: no use to anyone.
    file_io::RemoveStaleTempFiles(file);
    std::string problem;
    if (file_io::WriteFileAtomically(file, buffer, problem, file_io::FileAccess::Shared,
                                     file_io::FileSync::Unsynced))
        return true;
    error = "cannot write kept file '" + file.string() + "': " + problem;
    return false;
}

}  // namespace dinosim
