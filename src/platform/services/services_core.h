#pragma once
// The engine vendor's cloud services core: started once, asynchronously; the game only logs
// how that went. The desktop core has nothing to bring up and reports success on the main
// thread.

#include <functional>
#include <optional>
#include <string>

namespace dinosim {

class MainThreadQueue;

class ServicesCore {
  public:
    virtual ~ServicesCore() = default;
    // `done` runs on the main thread with nothing on success or the failure's text.
    virtual void InitializeAsync(std::function<void(std::optional<std::string>)> done) = 0;
};

class DesktopServicesCore final : public ServicesCore {
  public:
    explicit DesktopServicesCore(MainThreadQueue& mainThread) : mainThread_(mainThread) {}
    void InitializeAsync(std::function<void(std::optional<std::string>)> done) override;

  private:
    MainThreadQueue& mainThread_;
};

}  // namespace dinosim
