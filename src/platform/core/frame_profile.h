#pragma once
// Where the frame's time goes, stage by stage, for benchmarks and tools. Off by default: then a
// stage costs one branch. When on, each stage adds its steady-clock duration to its total until
// the totals are reset.

#include <array>
#include <chrono>
#include <cstddef>

namespace dinosim {

enum class FrameStage : std::size_t {
    Scripts,     // FixedUpdate of every live component
    PoseSync,    // node poses into the physics world, forces and drag, poses back to the nodes
    Bullet,      // the physics engine's own step
    Contacts,    // contact collection and trigger and collision callbacks
    Update,      // Update, routines, tweens
    Animation,   // animators evaluate and write bone poses
    Posing,      // LateUpdate: bone steering and ground adaptation
    Visibility,  // presentation: visibility, drawing, the GUI pass
    Count
};

struct FrameProfile {
    bool enabled = false;
    std::array<double, std::size_t(FrameStage::Count)> seconds{};

    void Reset() { seconds.fill(0); }
    double operator[](FrameStage s) const { return seconds[std::size_t(s)]; }
};

// Adds the time from its construction to its destruction to one stage of a profile.
class StageTimer {
  public:
    StageTimer(FrameProfile& profile, FrameStage stage)
        : profile_(profile.enabled ? &profile : nullptr), stage_(stage) {
        if (profile_) start_ = std::chrono::steady_clock::now();
    }
    ~StageTimer() {
        if (!profile_) return;
        const std::chrono::duration<double> d = std::chrono::steady_clock::now() - start_;
        profile_->seconds[std::size_t(stage_)] += d.count();
    }
    StageTimer(const StageTimer&) = delete;
    StageTimer& operator=(const StageTimer&) = delete;

  private:
    FrameProfile* profile_;
    FrameStage stage_;
    std::chrono::steady_clock::time_point start_;
};

}  // namespace dinosim
