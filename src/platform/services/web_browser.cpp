/*
 * Checks an address and starts xdg-open on it. OpenWebAddress asks IsWebAddress first, so a
 * refused address starts no process. A true result means only that the opener was started: its
 * exit status is collected on a detached thread and dropped.
 */
#include "platform/services/web_browser.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <thread>

#include "platform/io/printable.h"

extern char** environ;

namespace dinosim {

namespace {

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

bool IsWebAddress(std::string_view address) {
    std::string_view rest;
    if (StartsWith(address, "https://")) {
        rest = address.substr(8);
    } else if (StartsWith(address, "http://")) {
        rest = address.substr(7);
    } else {
        return false;
    }
    if (rest.empty() || rest.front() == '/') return false;  // no host
    for (const char c : address) {
        // Unsigned, so the bytes of non-ASCII characters (0x80 and up) pass instead of comparing
        // as negative.
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7f) return false;
    }
    return true;
}

bool OpenWebAddress(std::string_view address, std::string& error) {
    if (!IsWebAddress(address)) {
        error = "refused to open " + Quoted(address) + ": not an http:// or https:// address";
        return false;
    }
    std::string program = "xdg-open";
    std::string argument(address);
    // argv takes non-const pointers, hence the two local strings.
    char* argv[] = {program.data(), argument.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int result = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns the error number itself, so errno is not consulted.
    if (result != 0) {
        error = "cannot open " + Quoted(address) + ": cannot start " + program + " (" +
                std::strerror(result) + ")";
        return false;
    }
    // The opener hands the address to the browser and exits; reap it without waiting here.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

}  // namespace dinosim
