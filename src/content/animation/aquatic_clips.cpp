// Clips of the animals in the water: marine reptiles and fish beat their tails in a wave that
// runs from the chest to the tail tip; long-necked plesiosaurs and the turtle fly with their
// flippers; the arthropod ripples its side flaps; the shelled cephalopods pulse and trail their
// tentacles; the amphibious sprawler tucks its legs and swims with its tail. Idles, attacks,
// feeding, stranding, death, and the turtle's and cephalopods' rest on the bottom.

#include <algorithm>
#include <cmath>

#include "content/animation/clip_kinds.h"
#include "content/animation/land_frame.h"

namespace dinosim::anim {

namespace {

// How an animal drives itself through water. StyleOf derives it from the rig, and SwimMotion,
// SwimEat and SwimDie branch on it.
enum class Style { Tail, Flippers, Flaps, Jet };

// The order of the tests decides: a shelled rig is Jet even if it has flaps, and a rig with flaps
// never reaches the flipper test. Tail is what remains.
Style StyleOf(const Rig& rig) {
    if (rig.motion == MotionClass::Shelled) return Style::Jet;
    if (!rig.rightFlaps.empty()) return Style::Flaps;
    const bool turtle = rig.species->proportions.shellSize > 0;
    // A swimmer without a shell needs at least five neck bones to fly with its flippers; with four
    // it beats its tail.
    if (rig.motion == MotionClass::Swimmer && (turtle || rig.neck.size() >= 5)) {
        return Style::Flippers;
    }
    return Style::Tail;
}

// The offsets of one sampled moment, angles in degrees. Shapes add to the amplitudes, so several
// motions can be layered, but the phases are assigned, so the last writer wins. Nothing touches
// the pose until FinishSwim.
struct SwimFrame {
    BodyPose body;
    float flapFore = 0, flapHind = 0, sweep = 0, twist = 0;  // flippers and fins
    float flaps = 0, flapsPhase = 0;                         // side flaps
    float spread = 0, curl = 0, tentacleWave = 0, tentaclePhase = 0;
};

// Swimming at `effort` (0.3 idle drift, 1 cruise, 1.6 sprint) at cycle phase u.
void SwimMotion(const Rig& rig, SwimFrame& s, float u, float effort) {
    switch (StyleOf(rig)) {
        case Style::Tail: {
            const bool fish = rig.motion == MotionClass::Fish;
            s.body.waveSpine += (fish ? 3.5f : 2.5f) * effort;
            // ApplyBody scales this up along the tail, so only the last bone swings by the full
            // amount, 26 degrees for a cruising fish.
            s.body.waveTail += (fish ? 26.0f : 20.0f) * effort;
            s.body.wavePhase = u;
            s.body.waveLength = 0.9f;
            s.flapFore += 6.0f * Wave(u + 0.25f) * std::min(effort, 1.0f);
            // Up to cruise the sweep stays at 20; at effort 1.6 it is 20 + 15 * 0.6 = 29 degrees.
            s.sweep += 20.0f + 15.0f * std::max(effort - 1, 0.0f);  // steering flippers, tucked
            break;
        }
        case Style::Flippers:
            s.body.waveSpine += 0.5f * effort;
            s.body.waveTail += 6.0f * effort;
            s.body.wavePhase = u;
            s.flapFore += 32.0f * std::cos(2 * kPi * u) * effort;
            // Half a cycle behind the fore pair: at u = 0 and effort 1 the fore flippers stand at
            // +32 and the hind ones at -26 degrees.
            s.flapHind += 26.0f * std::cos(2 * kPi * u + kPi) * effort;
            s.twist += 20.0f * Wave(u) * effort;
            s.sweep += 8.0f;
            s.body.rootOffset.y += 0.015f * rig.hip * std::cos(2 * kPi * u) * effort;
            break;
        case Style::Flaps:
            s.flaps += 28.0f * effort;
            s.flapsPhase = u;
            s.body.spine.x += 2.0f * Wave(u) * effort;
            s.body.tail.x += 8.0f * Wave(u - 0.3f) * effort;
            break;
        case Style::Jet: {
            // Squeeze and glide: tentacles close as the mantle jets, then drift open.
            const float squeeze = Window(u, 0.0f, 0.15f, 0.25f, 0.6f) * std::min(effort, 1.4f);
            s.body.rootOffset.z -= 0.05f * rig.length * squeeze;
            // Goes from 12 with no squeeze to -6 at a full one. A sprint caps the squeeze at 1.4,
            // which closes further: 12 * -0.4 - 6 * 1.4 = -13.2.
            s.spread += 12.0f * (1 - squeeze) - 6.0f * squeeze;
            s.tentacleWave += 8.0f * effort;
            s.tentaclePhase = u;
            s.body.rootTurn.x += 3.0f * Wave(u);
            break;
        }
    }
}

// Turns the collected offsets into bone rotations, body first. It runs once per sample, after the
// shape has added everything. The flap and tentacle loops do nothing on rigs without those bones,
// so shapes may set such fields for any animal.
void FinishSwim(Pose& pose, const SwimFrame& s) {
    const Rig& rig = pose.rig();
    ApplyBody(pose, s.body);
    if (rig.motion == MotionClass::Sprawler) {
        // The amphibian folds its legs back along the body and swims with the tail.
        for (const RigLimb* limb : {&rig.rightLeg, &rig.leftLeg, &rig.rightArm, &rig.leftArm}) {
            pose.Rotate(limb->upper, {55, limb->side * 35, 0});
            pose.Rotate(limb->middle, {25, 0, 0});
        }
    } else {
        ApplyPaddles(pose, s.flapFore, s.flapHind, s.sweep, s.twist);
    }
    for (const auto* flaps : {&rig.rightFlaps, &rig.leftFlaps}) {
        const float side = flaps == &rig.rightFlaps ? 1.0f : -1.0f;
        for (std::size_t i = 0; i < flaps->size(); ++i) {
            // Each flap trails the one before it by a fifth of a cycle, which makes the ripple
            // travel along the row.
            const float lag = 0.2f * static_cast<float>(i);
            pose.Rotate((*flaps)[i], {0, 0, side * s.flaps * Wave(s.flapsPhase - lag)});
        }
    }
    for (std::size_t k = 0; k < rig.tentacles.size(); ++k) {
        // Spaces the tentacles evenly round a circle and turns the bending axis with them, so one
        // `open` value serves the whole ring. Of four, the first bends about +y and the second
        // about -x.
        const float a = 2 * kPi * static_cast<float>(k) / static_cast<float>(rig.tentacles.size());
        const auto& chain = rig.tentacles[k];
        for (std::size_t j = 0; j < chain.size(); ++j) {
            // The lag grows both along a chain and from one tentacle to the next, so they do not
            // wave in step.
            const float w = Wave(s.tentaclePhase - 0.15f * static_cast<float>(j + k));
            // Spread and curl work against each other: a negative curl opens the arms.
            const float open = s.spread - s.curl + s.tentacleWave * w;
            pose.Rotate(chain[j], {-std::sin(a) * open, std::cos(a) * open, 0});
        }
    }
}

// The common path of the clips here: every sample starts from a zeroed frame, lets `shape` fill it
// and applies it, so nothing carries over between samples. `shape` is held by reference and
// callers pass temporaries, so sampling has to finish inside this call. `motions` goes to KeysFor
// for clips that repeat a movement within their length.
AnimationClipPtr MakeSwim(const Rig& rig, std::string_view kind, float length, bool loop,
                          const std::function<void(float, SwimFrame&)>& shape, float motions = 1) {
    return SampleClip(rig, std::string(kind), length, loop, KeysFor(length, motions),
                      [&](float u, Pose& pose) {
                          SwimFrame s;
                          shape(u, s);
                          FinishSwim(pose, s);
                      });
}

// Any name that does not end in "left" counts as right.
float Side(std::string_view kind) {
    return kind.ends_with("left") ? -1.0f : 1.0f;
}

// The shares add up to 1.2 of `yaw`: 30 gives the neck 18, the head 12 and the spine 6 degrees.
// Pitch goes to the neck alone.
void Look(SwimFrame& s, float yaw, float pitch) {
    s.body.neck.y += 0.6f * yaw;
    s.body.head.y += 0.4f * yaw;
    s.body.spine.y += 0.2f * yaw;
    s.body.neck.x += pitch;
}

void Snap(const Rig& rig, SwimFrame& s, float u, float at) {
    const float open = Window(u, at - 0.3f, at - 0.12f, at - 0.04f, at);
    const float strike = Window(u, at - 0.15f, at - 0.03f, at + 0.05f, at + 0.3f);
    s.body.jaw += 40.0f * open;
    s.body.neck.x += 10.0f * strike;
    s.body.head.x += 6.0f * strike;
    s.body.rootOffset.z += 0.04f * rig.length * strike;
    s.spread += 25.0f * open - 20.0f * strike;  // tentacles shoot out, then grab
}

AnimationClipPtr SwimIdle(const Rig& rig, std::string_view kind) {
    // One beat stretched over two swim cycles, so the idle drifts at half the cruising rate.
    const float cycle = 2 * rig.timings.swimCycle;
    return MakeSwim(rig, kind, cycle, true, [&](float u, SwimFrame& s) {
        SwimMotion(rig, s, u, 0.3f);
        s.body.neck.x += 2.0f * Wave(u);
    });
}

AnimationClipPtr SwimLook(const Rig& rig, std::string_view kind) {
    return MakeSwim(rig, kind, 4.5f * rig.timings.scale, true, [&](float u, SwimFrame& s) {
        SwimMotion(rig, s, u, 0.25f);
        // The first turn is back at zero at 0.52, just where the opposite one begins, and both are
        // zero at the clip's ends, so the loop closes.
        Look(s,
             30.0f * Window(u, 0.08f, 0.25f, 0.4f, 0.52f) -
                 26.0f * Window(u, 0.52f, 0.68f, 0.82f, 0.96f),
             -5.0f * Bump(u));
    });
}

AnimationClipPtr SwimCall(const Rig& rig, std::string_view kind) {
    return MakeSwim(rig, kind, 2.5f * rig.timings.scale, true, [&](float u, SwimFrame& s) {
        SwimMotion(rig, s, u, 0.25f);
        const float w = Window(u, 0.05f, 0.3f, 0.65f, 0.9f);
        s.body.neck.x -= 15.0f * w;
        s.body.head.x -= 8.0f * w;
        s.body.jaw += 35.0f * w;
        s.spread += 20.0f * w;
    });
}

AnimationClipPtr SwimRoll(const Rig& rig, std::string_view kind) {
    return MakeSwim(rig, kind, 4.0f * rig.timings.scale, true, [&](float u, SwimFrame& s) {
        SwimMotion(rig, s, u, 0.4f);
        // A lean of 40 degrees and back, not a full turn; the tail sway is scaled by the same
        // weight and fades with it.
        const float w = Window(u, 0.05f, 0.35f, 0.55f, 0.9f);
        s.body.rootTurn.z += 40.0f * w;
        s.body.tail.y += 15.0f * Wave(u) * w;
    });
}

AnimationClipPtr Swim(const Rig& rig, std::string_view kind) {
    const bool fast = kind == "swim_fast";
    const float cycle = rig.timings.swimCycle * (fast ? 0.6f : 1.0f);
    return MakeSwim(rig, kind, cycle, true,
                    [&](float u, SwimFrame& s) { SwimMotion(rig, s, u, fast ? 1.6f : 1.0f); });
}

AnimationClipPtr SwimBack(const Rig& rig, std::string_view kind) {
    // Sculling backward: flippers sweep forward and back, the body barely waves.
    return MakeSwim(rig, kind, 1.2f * rig.timings.swimCycle, true, [&](float u, SwimFrame& s) {
        // Running the phase backward makes the body wave travel from the tail toward the chest.
        SwimMotion(rig, s, 1 - u, 0.3f);
        s.sweep += -25.0f * Wave(u);
        // A quarter cycle ahead of the sweep, so the flippers stroke round instead of along one
        // line.
        s.flapFore += 8.0f * Wave(u + 0.25f);
        s.flapHind += 8.0f * Wave(u + 0.25f);
        s.body.neck.x -= 4.0f;
    });
}

AnimationClipPtr SwimStrafe(const Rig& rig, std::string_view kind) {
    const float side = Side(kind);
    return MakeSwim(rig, kind, rig.timings.swimCycle, true, [&](float u, SwimFrame& s) {
        SwimMotion(rig, s, u, 0.6f);
        s.body.spine.y += side * 12.0f;
        s.body.neck.y += side * 10.0f;
        // The tail turns against the spine and neck, so the body bows toward the side it moves to.
        s.body.tail.y -= side * 14.0f;
        s.body.rootTurn.z -= side * 8.0f;
        s.twist += side * 15.0f * Wave(u);
    });
}

AnimationClipPtr SwimAttack(const Rig& rig, std::string_view kind) {
    const bool fast = kind == "swim_fast_attack";
    // The fast attack lasts 1.2 of swim_fast's shortened cycles. Small animals meet the floor of
    // 0.6 below: a swimCycle of 0.8 gives 0.576, which is raised.
    const float length = fast ? 1.2f * rig.timings.swimCycle * 0.6f : 1.2f * rig.timings.scale;
    return MakeSwim(rig, kind, std::max(length, 0.6f), true, [&](float u, SwimFrame& s) {
        SwimMotion(rig, s, u, fast ? 1.4f : 0.5f);
        Snap(rig, s, u, 0.45f);
    });
}

AnimationClipPtr SwimEat(const Rig& rig, std::string_view kind) {
    return MakeSwim(rig, kind, 2.0f * rig.timings.scale, true, [&](float u, SwimFrame& s) {
        SwimMotion(rig, s, u, 0.25f);
        if (StyleOf(rig) == Style::Jet) {
            s.curl += 30.0f * Bump(u);  // arms bring the food to the beak
            s.body.jaw += 25.0f * Window(u, 0.3f, 0.4f, 0.5f, 0.6f);
            // Leaves before the bites, whose spread would throw the arms open while they curl in.
            return;
        }
        // The earliest and latest phases at which a bite still fits inside the clip; the head
        // shakes from side to side between them.
        Snap(rig, s, u, 0.3f);
        Snap(rig, s, u, 0.7f);
        s.body.head.y += 12.0f * Wave(3 * u) * Window(u, 0.3f, 0.35f, 0.6f, 0.7f);
    });
}

AnimationClipPtr Stranded(const Rig& rig, std::string_view kind) {
    // Flopping on dry ground: the whole body curls side to side, the head lifts to gasp.
    return MakeSwim(
        rig, kind, 1.6f * rig.timings.scale, true,
        [&](float u, SwimFrame& s) {
            s.body.spine.y += 12.0f * Wave(u);
            s.body.tail.y += 30.0f * Wave(u - 0.15f);
            s.body.rootTurn.z += 10.0f * Wave(u + 0.25f);
            // The fractional part runs through 0 to 1 twice per clip, so the head lifts for two
            // gasps; u = 0.75 gives 0.5, the middle of the second.
            s.body.neck.x -= 12.0f * Bump(2 * u - std::floor(2 * u));
            s.body.jaw += 15.0f * Bump(u);
            s.flapFore += 25.0f * Wave(2 * u);
            s.flapHind += 20.0f * Wave(2 * u + 0.5f);
            s.flaps += 20.0f;
            s.flapsPhase = 2 * u;
            s.curl += 15.0f * Bump(u);
            s.tentacleWave += 12.0f;
            s.tentaclePhase = 2 * u;
        },
        2);
}

// Serves both directions. `dead` climbs from 0 to 1 when dying and falls from 1 to 0 when
// reviving, and the throes are zero where the two clips meet, so swim_revive starts from the pose
// in which swim_die ends. Change the two together.
AnimationClipPtr SwimDie(const Rig& rig, std::string_view kind) {
    // Throes fading by half time while the body rolls belly-up (cephalopods tip and sink).
    const bool revive = kind == "swim_revive";
    const bool jet = StyleOf(rig) == Style::Jet;
    return MakeSwim(
        rig, kind, (revive ? 2.0f : 3.0f) * rig.timings.scale, false, [&](float u, SwimFrame& s) {
            const float dead = revive ? 1 - Ease(u, 0.05f, 0.7f) : Ease(u, 0.1f, 0.8f);
            const float throes =
                revive ? Window(u, 0.5f, 0.6f, 0.8f, 1.0f) : Window(u, 0.0f, 0.05f, 0.3f, 0.55f);
            // The throes scale the effort, so the swimming beats fade with them: three over a
            // death, two over a revival.
            SwimMotion(rig, s, revive ? u * 2 : u * 3, 0.9f * throes);
            if (jet) {
                s.body.rootTurn.x += 45.0f * dead;
                s.curl -= 25.0f * dead;
            } else {
                s.body.rootTurn.z += 170.0f * dead;
            }
            s.body.tail.x += 10.0f * dead;
            s.body.jaw += 18.0f * dead;
            s.flapFore += 20.0f * dead;
            s.flapHind += 15.0f * dead;
        });
}

AnimationClipPtr SwimRest(const Rig& rig, std::string_view kind) {
    // Settling on the bottom to rest (down), resting (loop), rising again (up).
    const bool loop = kind == "swim_rest";
    const bool up = kind == "swim_rest_up";
    return MakeSwim(rig, kind, (loop ? 4.0f : 2.5f) * rig.timings.scale, loop,
                    [&](float u, SwimFrame& s) {
                        // The weight of the resting pose: constant in the loop, rising on the way
                        // down. Going up feeds 1 - u into the same curve, so it starts at full
                        // weight and retraces the descent.
                        const float w = loop ? 1.0f : Ease(up ? 1 - u : u, 0.05f, 0.9f);
                        s.body.rootOffset.y -= 0.3f * rig.hip * w;
                        s.sweep += 40.0f * w;
                        s.body.neck.x += 12.0f * w;
                        s.body.head.x += 6.0f * w;
                        s.curl += 20.0f * w;
                        if (loop)
                            s.body.spine.x += 1.5f * Wave(2 * u);
                        else
                            SwimMotion(rig, s, u, 0.3f * (1 - w));
                    });
}

// The names are more than keys: each function receives its own and branches on it, as Swim does on
// "swim_fast" and Side on the "left" ending. Renaming one here without the matching comparison
// silently selects the other variant.
constexpr ClipKind kWaterKinds[] = {
    {"swim_idle", kWater, SwimIdle},
    {"swim_look", kWater, SwimLook},
    {"swim_call", kWater, SwimCall},
    {"swim_roll", kWater, SwimRoll},
    {"swim", kWater, Swim},
    {"swim_fast", kWater, Swim},
    {"swim_back", kWater, SwimBack},
    {"swim_strafe_left", kWater, SwimStrafe},
    {"swim_strafe_right", kWater, SwimStrafe},
    {"swim_attack", kWater, SwimAttack},
    {"swim_fast_attack", kWater, SwimAttack},
    {"swim_eat", kWater, SwimEat},
    {"stranded", kWater, Stranded},
    {"swim_die", kWater, SwimDie},
    {"swim_revive", kWater, SwimDie},
    {"swim_rest_down", kWater, SwimRest},
    {"swim_rest", kWater, SwimRest},
    {"swim_rest_up", kWater, SwimRest},
};

}  // namespace

// The table has static storage, so the span stays valid for the whole run.
std::span<const ClipKind> WaterClipKinds() {
    return kWaterKinds;
}

}  // namespace dinosim::anim
