#pragma once
// Starts a private Xvfb server for tests that need a window, on the first free display number,
// and stops it again. Tests skip (with the reason) only when Xvfb cannot start.

#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace dinosim::test_support {

// Keeps the OpenGL driver loaded until the process ends. Mesa unloads it when the last context
// closes, and the leak checker then reports the driver's own caches as lost: pinned, they stay
// reachable. Call after a context exists.
inline void PinGlDriver() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            const std::string name = info->dlpi_name ? info->dlpi_name : "";
            if (name.find("_dri.so") != std::string::npos) {
                dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            }
            return 0;
        },
        nullptr);
}

class XvfbDisplay {
  public:
    XvfbDisplay() = default;
    ~XvfbDisplay() { Stop(); }
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    // True once a server answers on a fresh display; DISPLAY then names it.
    bool Start(std::string& why) {
        const int first = 100 + static_cast<int>(getpid() % 400);
        for (int n = first; n < first + 50; ++n) {
            if (std::filesystem::exists("/tmp/.X" + std::to_string(n) + "-lock")) continue;
            if (Launch(n, why)) return true;
        }
        if (why.empty()) why = "no free display number";
        return false;
    }

    void Stop() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
    }

  private:
    bool Launch(int n, std::string& why) {
        const std::string display = ":" + std::to_string(n);
        const char* argv[] = {"Xvfb",      display.c_str(), "-screen",  "0",    "1280x720x24",
                              "-nolisten", "tcp",           "-noreset", nullptr};
        // fork + exec rather than posix_spawn: the server must die with this process even when
        // a test aborts, so it asks for a signal on its parent's death before it starts.
        const pid_t pid = fork();
        if (pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            const int devnull = open("/dev/null", O_WRONLY);
            if (devnull >= 0) {
                dup2(devnull, 1);
                dup2(devnull, 2);
            }
            execvp("Xvfb", const_cast<char**>(argv));
            _exit(127);
        }
        if (pid < 0) {
            why = "cannot start a process for Xvfb";
            return false;
        }
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                why = WIFEXITED(status) && WEXITSTATUS(status) == 127
                          ? "Xvfb is not installed or cannot run"
                          : "Xvfb exited at once on display " + display;
                return false;  // the number was taken after all; try the next
            }
            if (std::filesystem::exists(socket)) {
                pid_ = pid;
                setenv("DISPLAY", display.c_str(), 1);
                setenv("SDL_VIDEODRIVER", "x11", 1);
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        why = "Xvfb did not come up on display " + display;
        return false;
    }

    pid_t pid_ = -1;
};

}  // namespace dinosim::test_support
