#pragma once
// Internal: the tables of procedural clip kinds. A kind is a named motion ("walk", "fly_flap",
// "swim_eat") that every rig of the motion classes in its mask can play; its maker authors the
// clip for one rig, sized by that rig's dimensions and timings.

#include <span>
#include <string_view>

#include "content/animation/rig.h"
#include "platform/animation/animation_clip.h"

namespace dinosim::anim {

constexpr unsigned Mask(MotionClass c) {
    return 1u << static_cast<unsigned>(c);
}
inline constexpr unsigned kWalkers = Mask(MotionClass::Biped) | Mask(MotionClass::Quadruped) |
                                     Mask(MotionClass::Sprawler) | Mask(MotionClass::Flyer);
inline constexpr unsigned kWater = Mask(MotionClass::Swimmer) | Mask(MotionClass::Fish) |
                                   Mask(MotionClass::Shelled) | Mask(MotionClass::Sprawler);

using ClipMaker = AnimationClipPtr (*)(const Rig& rig, std::string_view kind);

struct ClipKind {
    std::string_view name;
    unsigned classes;  // motion classes that can play it
    ClipMaker make;
};

std::span<const ClipKind> LandClipKinds();
std::span<const ClipKind> FlyerClipKinds();
std::span<const ClipKind> WaterClipKinds();

}  // namespace dinosim::anim
