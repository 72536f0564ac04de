// Clips of every walker (bipeds, quadrupeds, sauropods, sprawlers, and the flyers on the
// ground): idles, gaits, steps, attacks, feeding, lying and sitting, rearing, death and getting
// up, jumps. Each kind is one pose function of normalized time u; loops are periodic in u, and
// one-shots start and end in poses the states around them blend from and to.

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "content/animation/clip_kinds.h"
#include "content/animation/land_frame.h"

namespace dinosim::anim {

namespace {

// Travel direction given to GaitPose, with z pointing ahead. WalkBack and StepBack negate it, and
// Strafe builds its own direction along x instead.
constexpr Vec3 kForwardDir{0, 0, 1};

// The path shared by the clips here other than those built by Fall: SampleClip calls back with u
// and a pose, `shape` edits a standing frame, and Finish turns that frame into the pose. Because
// each key begins from standing, shapes mostly add offsets with += and have nothing to undo.
// `motions` goes to KeysFor with the length, so clips with quick movements pass more than the
// default 0.5. A looping clip needs a shape that gives the same frame at u = 0 and u = 1.
AnimationClipPtr Make(const Rig& rig, std::string_view kind, float length, bool loop,
                      const std::function<void(float, Frame&)>& shape, float motions = 0.5f) {
    const Frame standing = Standing(rig);  // the same at every key: made once
    Frame f;
    return SampleClip(rig, std::string(kind), length, loop, KeysFor(length, motions),
                      [&](float u, Pose& pose) {
                          // Overwrites whatever the previous key left in `f`. Without it the +=
                          // edits of the shapes would pile up from key to key.
                          f = standing;
                          shape(u, f);
                          Finish(pose, f);
                      });
}

// The sign that mirrors a clip: "die_left" gives -1 and "die_right" gives 1. A name with neither
// suffix also gets 1.
float Side(std::string_view kind) {
    return kind.ends_with("left") ? -1.0f : 1.0f;
}

// --- idles -----------------------------------------------------------------------------------

AnimationClipPtr Idle(const Rig& rig, std::string_view kind) {
    return Make(rig, kind, 3.0f * rig.timings.scale, true, [&](float u, Frame& f) {
        Breathe(rig, f, u, 2);
        // One whole wave per loop, so the neck is back where it began when the clip repeats. The
        // multipliers inside Wave in the other loops are whole numbers for the same reason.
        f.body.neck.x += 2.0f * Wave(u);
    });
}

AnimationClipPtr IdleLook(const Rig& rig, std::string_view kind) {
    return Make(rig, kind, 4.5f * rig.timings.scale, true, [&](float u, Frame& f) {
        Breathe(rig, f, u, 3);
        // The two windows share the edge 0.52, so the head comes back to the middle from one side
        // just as the look to the other begins. Both are over by 0.96, which leaves the loop's
        // ends facing ahead.
        const float yaw = 38.0f * Window(u, 0.08f, 0.25f, 0.4f, 0.52f) -
                          32.0f * Window(u, 0.52f, 0.68f, 0.82f, 0.96f);
        LookPose(rig, f, yaw, -10.0f * Window(u, 0.05f, 0.2f, 0.85f, 0.98f));
        // The spine follows with 15% of the head's turn, 5.7 at the full 38.
        f.body.spine.y += 0.15f * yaw;
    });
}

AnimationClipPtr IdleSniff(const Rig& rig, std::string_view kind) {
    return Make(
        rig, kind, 3.0f * rig.timings.scale, true,
        [&](float u, Frame& f) {
            // The last argument halves the breathing, so that it does not drown the small nose
            // movements added below.
            Breathe(rig, f, u, 2, 0.5f);
            GrazePose(rig, f, 0.7f, false);
            // Quick sniffs and a small sweep of the nose over the ground.
            f.body.head.x += 4.0f * Wave(6 * u);
            LookPose(rig, f, 12.0f * Wave(u), 0);
        },
        2);
}

AnimationClipPtr IdleCall(const Rig& rig, std::string_view kind) {
    return Make(rig, kind, 2.5f * rig.timings.scale, true, [&](float u, Frame& f) {
        Breathe(rig, f, u, 1, 0.5f);
        // One envelope drives the call, the tremble of the head and the shift backwards, so all
        // three fade in and out together and are gone by 0.9, before the loop closes.
        const float w = Window(u, 0.05f, 0.3f, 0.65f, 0.9f);
        CallPose(rig, f, w);
        f.body.head.y += 5.0f * Wave(6 * u) * w;
        f.body.rootOffset.z -= 0.03f * rig.legLength * w;
    });
}

// A held pose: the head pitch of -18, spine of -4 and tail of -6 stay constant through the loop,
// and only the breathing and the sideways look move. IdleAlertEnter ends on the same three values,
// so a change here has to be made there too or the transition will jump.
AnimationClipPtr IdleAlert(const Rig& rig, std::string_view kind) {
    return Make(rig, kind, 4.0f * rig.timings.scale, true, [&](float u, Frame& f) {
        Breathe(rig, f, u, 3);
        LookPose(rig, f, 25.0f * Wave(u), -18.0f);
        f.body.spine.x -= 4.0f;
        f.body.tail.x -= 6.0f;
    });
}

AnimationClipPtr IdleAlertEnter(const Rig& rig, std::string_view kind) {
    return Make(
        rig, kind, 1.2f * rig.timings.scale, false,
        [&](float u, Frame& f) {
            // Reaches 1 at 0.85, so the last part of the clip already holds the head, spine and
            // tail of IdleAlert.
            const float w = Ease(u, 0.15f, 0.85f);
            f.body.head.x += 6.0f * Window(u, 0.0f, 0.1f, 0.2f, 0.35f);  // a sniff first
            LookPose(rig, f, 0, -18.0f * w);
            f.body.spine.x -= 4.0f * w;
            f.body.tail.x -= 6.0f * w;
            // A small shuffle of the feet during the change of stance. Phase covers only half a
            // gait cycle, and the weight of at most 0.4 fades out at both ends so that the feet
            // start and finish standing.
            GaitPose(rig, f, 0.5f * u, 0, kForwardDir, 0.4f * Bump(u));
        },
        1);
}

AnimationClipPtr IdleShake(const Rig& rig, std::string_view kind) {
    return Make(
        rig, kind, 2.0f * rig.timings.scale, true,
        [&](float u, Frame& f) {
            // The shake is five whole waves under this envelope. The neck runs 0.15 of a wave
            // ahead of the body and the tail 0.2 behind with the opposite sign, so the movement
            // appears to travel along the animal instead of turning it as one block.
            const float w = Window(u, 0.05f, 0.2f, 0.6f, 0.9f);
            f.body.rootTurn.z += 7.0f * Wave(5 * u) * w;
            f.body.neck.y += 14.0f * Wave(5 * u + 0.15f) * w;
            f.body.tail.y -= 12.0f * Wave(5 * u - 0.2f) * w;
            f.body.jaw += 6.0f * w;
        },
        3);
}

AnimationClipPtr IdleSnap(const Rig& rig, std::string_view kind) {
    // Three snaps, shut at about 0.27, 0.4 and 0.53 of the cycle.
    return Make(
        rig, kind, 2.0f * rig.timings.scale, true,
        [&](float u, Frame& f) {
            const float up = Window(u, 0.05f, 0.15f, 0.65f, 0.85f);
            LookPose(rig, f, 8.0f * Wave(u), -10.0f * up);
            // Gathers the three snaps into one pair of values. A snap at 0.27 opens the jaws from
            // 0.18 and thrusts from 0.21 to 0.33, and the next thrust starts at 0.34, so
            // neighbours do not overlap. Taking the maximum instead of a sum would keep the values
            // within one snap's range even if the times were moved closer.
            float open = 0, thrust = 0;
            for (float at : {0.27f, 0.4f, 0.53f}) {
                open = std::max(open, Window(u, at - 0.09f, at - 0.03f, at - 0.02f, at));
                thrust = std::max(thrust, Window(u, at - 0.06f, at - 0.01f, at, at + 0.06f));
            }
            // The arguments are wind-up, strike and jaw opening, as in BiteAt. The snaps have no
            // wind-up and only about a third of a full strike.
            BitePose(rig, f, 0, 0.35f * thrust, 0.8f * open);
        },
        3);
}

AnimationClipPtr IdleThreat(const Rig& rig, std::string_view kind) {
    return Make(rig, kind, 3.0f * rig.timings.scale, true, [&](float u, Frame& f) {
        // Scales the whole threat down to nothing at u = 0 and u = 1, so each loop rises out of
        // the standing pose and sinks back into it.
        const float w = Window(u, 0.0f, 0.15f, 0.85f, 1.0f);
        CrouchPose(rig, f, 0.3f * w);
        f.body.neck.x += 16.0f * w;
        // The jaws hang open by 10 during the threat and widen to 28 around the middle of the
        // clip.
        f.body.jaw += (10.0f + 18.0f * Window(u, 0.35f, 0.45f, 0.55f, 0.65f)) * w;
        f.body.rootTurn.y += 6.0f * Wave(u) * w;
        f.body.tail.y += 18.0f * Wave(2 * u) * w;
        f.body.tail.x -= 12.0f * w;
        f.armReach += 25.0f * w;
    });
}

// --- gaits and steps -------------------------------------------------------------------------

AnimationClipPtr Walk(const Rig& rig, std::string_view kind) {
    // One function serves both kinds, and the name's ending decides whether a call is laid over
    // the stride. The call fades in and out within the cycle, so "walk_call" keeps the same feet
    // and length as "walk".
    const bool calling = kind.ends_with("call");
    return Make(
        rig, kind, rig.timings.walkCycle, true,
        [&](float u, Frame& f) {
            GaitPose(rig, f, u, 0, kForwardDir);
            if (calling) CallPose(rig, f, 0.8f * Bump(u));
        },
        1);
}

AnimationClipPtr Run(const Rig& rig, std::string_view kind) {
    const bool calling = kind.ends_with("call");
    return Make(
        rig, kind, rig.timings.runCycle, true,
        [&](float u, Frame& f) {
            // The argument after the phase sets the gait, from 0 for a walk to 1 for a run. Other
            // clips pass values between, such as 0.3 for a walking bite and 0.5 for a lunge.
            GaitPose(rig, f, u, 1, kForwardDir);
            if (calling) CallPose(rig, f, 0.7f * Bump(u));
        },
        1);
}

AnimationClipPtr WalkBack(const Rig& rig, std::string_view kind) {
    return Make(
        rig, kind, 1.3f * rig.timings.walkCycle, true,
        [&](float u, Frame& f) {
            // Same walk cycle with the direction reversed, at 0.6 of the full amount and stretched
            // over 1.3 times the walk's duration.
            GaitPose(rig, f, u, 0, -kForwardDir, 0.6f);
            f.body.neck.x -= 6.0f;
        },
        1);
}

AnimationClipPtr StepForward(const Rig& rig, std::string_view kind) {
    // One stride that starts and ends standing: pushes off in the first half.
    return Make(
        rig, kind, rig.timings.walkCycle, false,
        [&](float u, Frame& f) {
            GaitPose(rig, f, u, 0, kForwardDir, Window(u, 0.0f, 0.15f, 0.75f, 1.0f));
        },
        1);
}

AnimationClipPtr StepBack(const Rig& rig, std::string_view kind) {
    return Make(
        rig, kind, 1.2f * rig.timings.walkCycle, false,
        [&](float u, Frame& f) {
            // The phase runs through a whole cycle, but the weight is zero until 0.05 and again
            // from 0.97, so the one-shot begins and ends with the feet at rest.
            GaitPose(rig, f, u, 0, -kForwardDir, 0.7f * Window(u, 0.05f, 0.3f, 0.8f, 0.97f));
            f.body.neck.x -= 8.0f * Bump(u);
        },
        1);
}

AnimationClipPtr Strafe(const Rig& rig, std::string_view kind) {
    const float side = Side(kind);
    return Make(
        rig, kind, 1.1f * rig.timings.walkCycle, true,
        [&](float u, Frame& f) {
            // Direction is sideways along x, signed by the name. Neck and tail bend opposite ways
            // with the same sign factor, so left and right are exact mirrors.
            GaitPose(rig, f, u, 0, {side, 0, 0}, 0.5f);
            f.body.rootTurn.z -= side * 3.0f;
            f.body.neck.y += side * 8.0f;
            f.body.tail.y -= side * 10.0f;
        },
        1);
}

// --- attacks ---------------------------------------------------------------------------------

// Wind-up, strike and jaw of a bite whose jaws shut at `at`.
void BiteAt(const Rig& rig, Frame& f, float u, float at, float scale = 1) {
    // The edges are offsets from `at`. For a bite at 0.42 the wind-up spans 0.07 to 0.37, the jaws
    // open from 0.12 and are shut at 0.42, and the strike spans 0.27 to 0.72, so the head is still
    // going forward as the jaws close. In a looping clip `at` should lie between 0.35 and 0.7, or
    // the wind-up or the strike is cut off at the seam and the loop jumps.
    const float windUp = Window(u, at - 0.35f, at - 0.2f, at - 0.15f, at - 0.05f);
    const float strike = Window(u, at - 0.15f, at - 0.03f, at + 0.05f, at + 0.3f);
    const float open = Window(u, at - 0.3f, at - 0.12f, at - 0.04f, at);
    BitePose(rig, f, windUp * scale, strike * scale, open * scale);
}

AnimationClipPtr AttackBite(const Rig& rig, std::string_view kind) {
    const bool alt = kind.ends_with("alt");
    return Make(
        rig, kind, 1.2f * rig.timings.scale, true,
        [&](float u, Frame& f) {
            BiteAt(rig, f, u, 0.42f);
            // A half step into the bite.
            const float step = Window(u, 0.1f, 0.25f, 0.6f, 0.9f);
            if (!f.feet.empty())
                f.feet[alt ? 1 : 0].contact.z += 0.25f * rig.timings.walkStride * step;
            // The factor 1 - 2 * Ease goes from 1 to -1 between 0.2 and 0.5, so the head begins
            // turned to one side and sweeps across to the other while the jaws shut at 0.42. Bump
            // brings the turn to zero at both ends.
            if (alt) LookPose(rig, f, 22.0f * (1 - 2 * Ease(u, 0.2f, 0.5f)) * Bump(u), 0);
        },
        1);
}

AnimationClipPtr AttackLunge(const Rig& rig, std::string_view kind) {
    return Make(
        rig, kind, rig.timings.walkCycle * 1.1f, false,
        [&](float u, Frame& f) {
            GaitPose(rig, f, u, 0.5f, kForwardDir, Window(u, 0.0f, 0.1f, 0.6f, 0.95f));
            // Nearly as early as the bite can be: the wind-up starts at 0.01. The strike is over
            // at 0.66, while the stride is still fading out.
            BiteAt(rig, f, u, 0.36f);
        },
        1);
}

AnimationClipPtr AttackMovingBite(const Rig& rig, std::string_view kind) {
    // The gait is read from "run" anywhere in the name, since the kinds differ in the middle
    // ("attack_walk_bite", "attack_run_bite") and not at the end.
    const bool running = kind.find("run") != std::string_view::npos;
    const float cycle = running ? rig.timings.runCycle : rig.timings.walkCycle;
    // Two strides per loop with the bite in the second half.
    return Make(
        rig, kind, 2 * cycle, true,
        [&](float u, Frame& f) {
            // Phase 2 * u gives two whole strides per loop, matching the clip length of two
            // cycles. A fractional count would leave the feet in different places at the seam.
            GaitPose(rig, f, 2 * u, running ? 1.0f : 0.3f, kForwardDir);
            BiteAt(rig, f, u, 0.6f);
        },
        2);
}

AnimationClipPtr AttackHead(const Rig& rig, std::string_view kind) {
    const bool hook = kind.ends_with("alt");
    return Make(
        rig, kind, 1.4f * rig.timings.scale, true,
        [&](float u, Frame& f) {
            // The head first drops, then the thrust lifts part of that away. At 0.45 both windows
            // are full, so the neck stands at 30 - 18 = 12 and the head at 15 - 10 = 5. From 0.7
            // only the thrust remains, which carries the neck above its standing position before
            // it settles.
            const float lower = Window(u, 0.05f, 0.3f, 0.45f, 0.7f);
            const float thrust = Window(u, 0.35f, 0.45f, 0.55f, 0.8f);
            f.body.neck.x += 30.0f * lower - 18.0f * thrust;
            f.body.head.x += 15.0f * lower - 10.0f * thrust;
            f.body.rootOffset.z += 0.12f * rig.legLength * thrust;
            f.body.rootOffset.y -= 0.06f * rig.hip * lower;
            // In the alternative form the turn goes from 28 on one side, through -7 when both
            // windows are full, to the other side as the lowering fades: a sideways hook instead
            // of a straight butt.
            if (hook) LookPose(rig, f, 28.0f * lower - 35.0f * thrust, 0);
        },
        1);
}

AnimationClipPtr AttackCharge(const Rig& rig, std::string_view kind) {
    return Make(
        rig, kind, 2 * rig.timings.runCycle, true,
        [&](float u, Frame& f) {
            GaitPose(rig, f, 2 * u, 1, kForwardDir);
            // The neck is held down at 28 for the whole loop and comes up to 6 at the butt. The
            // clip therefore does not pass through standing, but its two ends still match.
            const float butt = Window(u, 0.5f, 0.6f, 0.7f, 0.85f);
            f.body.neck.x += 28.0f - 22.0f * butt;
            f.body.head.x += 15.0f - 10.0f * butt;
        },
        2);
}

AnimationClipPtr AttackTail(const Rig& rig, std::string_view kind) {
    const float side = Side(kind);
    // A long, low sprawler whips the tail alone: twisting its body would swing the chest far
    // off its short splayed fore legs.
    const float twist = rig.motion == MotionClass::Sprawler ? 0.0f : 1.0f;
    return Make(
        rig, kind, 1.5f * rig.timings.scale, true,
        [&](float u, Frame& f) {
            // Body twists away, then the tail whips through to the other side and back.
            const float cock = Window(u, 0.0f, 0.2f, 0.3f, 0.45f);
            // Overlaps the wind-up from 0.3 to 0.45, so the tail goes from 30 on one side to -75
            // on the other without stopping in the middle.
            const float swing = Window(u, 0.3f, 0.45f, 0.55f, 0.9f);
            // `twist` switches off only the body and spine turns. The tail, head and crouch below
            // still move for a sprawler.
            f.body.rootTurn.y += side * (12.0f * cock - 16.0f * swing) * twist;
            f.body.spine.y += side * (6.0f * cock - 10.0f * swing) * twist;
            f.body.tail.y += side * (30.0f * cock - 75.0f * swing);
            f.body.tail.x -= 10.0f * swing;
            LookPose(rig, f, -side * 25.0f * swing, 0);
            CrouchPose(rig, f, 0.2f * swing);
        },
        1);
}

AnimationClipPtr AttackClaw(const Rig& rig, std::string_view kind) {
    return Make(
        rig, kind, 1.0f * rig.timings.scale, true,
        [&](float u, Frame& f) {
            const float raise = Window(u, 0.05f, 0.25f, 0.3f, 0.45f);
            const float slash = Window(u, 0.3f, 0.42f, 0.5f, 0.8f);
            // The slash takes over while the raise is fading: arm reach is 40 at 0.3 and 70 at
            // 0.45, so the claws keep moving forward between the two.
            f.armReach += 40.0f * raise + 70.0f * slash;
            f.armBend -= 20.0f * slash;
            f.body.spine.x += 10.0f * slash;
            f.body.neck.x -= 12.0f * raise;
            f.body.jaw += 20.0f * raise;
            f.body.rootOffset.z += 0.06f * rig.legLength * slash;
        },
        1);
}

AnimationClipPtr AttackLeap(const Rig& rig, std::string_view kind) {
    // A lunge from standing: crouch, spring forward with the claws out, land.
    return Make(
        rig, kind, 1.1f * rig.timings.scale, false,
        [&](float u, Frame& f) {
            // Crouch and leap overlap between 0.45 and 0.55, so the body springs straight out of
            // the crouch without pausing upright.
            const float crouch = Window(u, 0.0f, 0.35f, 0.45f, 0.55f);
            const float leap = Window(u, 0.45f, 0.6f, 0.75f, 0.95f);
            CrouchPose(rig, f, 0.9f * crouch);
            f.body.rootOffset.y += 0.2f * rig.hip * leap;
            TuckPose(rig, f, 0.7f * leap);
            // The jaws shut at 0.72, while the leap is still at full height (its window holds
            // until 0.75).
            BiteAt(rig, f, u, 0.72f);
            f.armReach += 40.0f * leap;
        },
        1);
}

AnimationClipPtr AttackRun(const Rig& rig, std::string_view kind) {
    // Two running strides; a bite (or a leaping kick) in the first one.
    const bool kick = kind.ends_with("kick");
    return Make(
        rig, kind, 2 * rig.timings.runCycle, false,
        [&](float u, Frame& f) {
            // For the kick, the running gait drops to as little as 0.3 of its weight around the
            // middle, so that the legs are free to tuck. The plain form keeps the full gait
            // throughout.
            GaitPose(rig, f, 2 * u, 1, kForwardDir, 1 - (kick ? 0.7f : 0.0f) * Bump(u));
            if (kick) {
                // Stretches the stretch of clip from 0.1 to 0.8 over a whole bump and holds it at
                // zero outside. Its centre is (0.45 - 0.1) / 0.7 = 0.5, so the tuck is in its
                // middle just as the bite below shuts at 0.45.
                const float w = Bump(std::clamp((u - 0.1f) / 0.7f, 0.0f, 1.0f));
                TuckPose(rig, f, 0.8f * w);
                f.body.rootTurn.x -= 15.0f * w;
            }
            BiteAt(rig, f, u, 0.45f);
        },
        2);
}

AnimationClipPtr AttackStomp(const Rig& rig, std::string_view kind) {
    // Giants rear a little and bring the fore feet down hard.
    return Make(rig, kind, 1.8f * rig.timings.scale, true, [&](float u, Frame& f) {
        // The rise takes 0.35 of the clip and the drop only 0.12, and that difference gives the
        // stomp its weight.
        const float w = Window(u, 0.05f, 0.4f, 0.5f, 0.62f);
        RearPose(rig, f, 0.45f * w);
        CallPose(rig, f, 0.4f * w);
        f.body.tail.y += 20.0f * Wave(u);
    });
}

// The species' own weapon: tail swings for tail fighters, the head for butting and horned
// species, otherwise the jaws. `second` is the other side or the other variant.
enum class Weapon { Tail, Head, Jaws };

// The order is the priority: a species with both a tail and a head attack uses the tail.
Weapon WeaponOf(const Rig& rig) {
    if (rig.species->canTailAttack) return Weapon::Tail;
    if (rig.species->canHeadAttack) return Weapon::Head;
    return Weapon::Jaws;
}

AnimationClipPtr AttackPrimary(const Rig& rig, std::string_view kind) {
    // Delegates with the weapon clip's own kind name, because AttackTail and AttackHead choose
    // their side or variant from the name's ending and would not recognise "secondary". SampleClip
    // is consequently given that name too, for example "attack_tail_left".
    const bool second = kind.ends_with("secondary");
    switch (WeaponOf(rig)) {
        case Weapon::Tail:
            return AttackTail(rig, second ? "attack_tail_left" : "attack_tail_right");
        case Weapon::Head:
            return AttackHead(rig, second ? "attack_head_alt" : "attack_head");
        case Weapon::Jaws:
            break;
    }
    return AttackBite(rig, second ? "attack_bite_alt" : "attack_bite");
}

AnimationClipPtr AttackMovingPrimary(const Rig& rig, std::string_view kind) {
    // Two strides with the weapon used in the second one.
    const bool running = kind.find("run") != std::string_view::npos;
    const bool second = kind.ends_with("secondary");
    const float cycle = running ? rig.timings.runCycle : rig.timings.walkCycle;
    // Looked up once before sampling, since the species does not change between keys.
    const Weapon weapon = WeaponOf(rig);
    return Make(
        rig, kind, 2 * cycle, true,
        [&](float u, Frame& f) {
            GaitPose(rig, f, 2 * u, running ? 1.0f : 0.3f, kForwardDir);
            // Full from 0.55 to 0.65, around the moment at 0.6 when the jaws variant bites, so all
            // three weapons land at about the same point of the loop.
            const float w = Window(u, 0.4f, 0.55f, 0.65f, 0.85f);
            switch (weapon) {
                case Weapon::Tail: {
                    const float side = second ? -1.0f : 1.0f;
                    f.body.tail.y -= side * 55.0f * w;
                    f.body.rootTurn.y += side * 8.0f * w;
                    break;
                }
                case Weapon::Head:
                    // The head is carried low at 25 between blows and goes to 25 - 35 = -10 at the
                    // blow. The constant part is the same at both ends, so the loop still closes.
                    f.body.neck.x += 25.0f - 35.0f * w;
                    f.body.head.x += 12.0f - 15.0f * w;
                    if (second) LookPose(rig, f, 20.0f * w, 0);
                    break;
                case Weapon::Jaws:
                    BiteAt(rig, f, u, 0.6f);
                    if (second) LookPose(rig, f, -15.0f * w, 0);
                    break;
            }
        },
        2);
}

// --- feeding ---------------------------------------------------------------------------------

AnimationClipPtr Approach(const Rig& rig, std::string_view kind) {
    // A step forward while the head goes down to the food or the water.
    const bool drinking = kind.starts_with("drink");
    return Make(
        rig, kind, 1.1f * rig.timings.walkCycle, false,
        [&](float u, Frame& f) {
            GaitPose(rig, f, u, 0, kForwardDir, Window(u, 0.0f, 0.15f, 0.7f, 0.95f));
            // Ends with the head fully down, which is the pose EatBite and Drink hold. The flag
            // must match the clip that follows: false for food and true for water.
            GrazePose(rig, f, Ease(u, 0.3f, 1.0f), drinking);
        },
        1);
}

AnimationClipPtr EatBite(const Rig& rig, std::string_view kind) {
    // Head down; a bite shut at 0.33, a pull and a swallow.
    return Make(rig, kind, 2.0f * rig.timings.scale, true, [&](float u, Frame& f) {
        GrazePose(rig, f, 1, false);
        // The jaws are shut at 0.33 and the pull starts at 0.35, so the head draws back only after
        // the bite has closed.
        f.body.jaw += 35.0f * Window(u, 0.12f, 0.25f, 0.28f, 0.33f);
        const float pull = Window(u, 0.35f, 0.5f, 0.7f, 0.9f);
        f.body.neck.x -= 12.0f * pull;
        f.body.rootOffset.z -= 0.04f * rig.legLength * pull;
        // Taking only the positive halves of the wave makes the jaw open from its rest position
        // and return to it, without being pushed past closed.
        f.body.jaw += 5.0f * std::max(0.0f, Wave(8 * u)) * pull;  // chewing
    });
}

AnimationClipPtr EatTear(const Rig& rig, std::string_view kind) {
    // Chosen once for the clip: plant eaters crop and chew, the others shake and pull with the
    // jaws held slightly open.
    const bool herbivore = rig.species->herbivorous;
    return Make(rig, kind, 2.0f * rig.timings.scale, true, [&](float u, Frame& f) {
        GrazePose(rig, f, 0.9f, false);
        if (herbivore) {
            // Cropping and chewing, the head bobbing a little.
            f.body.jaw += 8.0f * std::max(0.0f, Wave(5 * u));
            f.body.head.x += 4.0f * Wave(2 * u);
        } else {
            // Jaws locked in the meat, the head shakes and pulls back.
            f.body.jaw += 12.0f;
            LookPose(rig, f, 15.0f * Wave(3 * u), -8.0f * Bump(u));
            f.body.rootOffset.z -= 0.05f * rig.legLength * Bump(u);
        }
    });
}

AnimationClipPtr Drink(const Rig& rig, std::string_view kind) {
    return Make(
        rig, kind, 2.5f * rig.timings.scale, true,
        [&](float u, Frame& f) {
            GrazePose(rig, f, 1, true);
            // The opening varies between 6 and 10, so the mouth does not close while lapping.
            f.body.jaw += 6.0f + 4.0f * std::max(0.0f, Wave(6 * u));
            f.body.head.x += 3.0f * Wave(6 * u);  // lapping
            Breathe(rig, f, u, 1, 0.5f);
        },
        2);
}

// --- rest ------------------------------------------------------------------------------------

AnimationClipPtr LieDown(const Rig& rig, std::string_view kind) {
    // Stand → asleep on the belly (lie_down), or the reverse (get_up).
    const bool up = kind == "get_up";
    return Make(rig, kind, 2.6f * rig.timings.scale, false, [&](float u, Frame& f) {
        // Getting up plays the same movement backwards, so both kinds share their end poses
        // exactly.
        const float t = up ? 1 - u : u;
        // The first amount lowers the body and the second puts the animal to sleep. They overlap
        // from 0.45 to 0.75, so the head begins to sink before the belly is down. At t = 1 both
        // are 1, the pose Sleep holds.
        LiePose(rig, f, Ease(t, 0.05f, 0.75f), Ease(t, 0.45f, 1.0f));
        // Added only on the way up, so the rise is not a plain reversal. The shift is gone by 0.9
        // and does not disturb the final standing pose.
        if (up) f.body.rootOffset.z -= 0.1f * rig.legLength * Window(u, 0.3f, 0.5f, 0.7f, 0.9f);
    });
}

AnimationClipPtr Sleep(const Rig& rig, std::string_view kind) {
    return Make(rig, kind, 4.0f * rig.timings.scale, true, [&](float u, Frame& f) {
        LiePose(rig, f, 1, 1);
        Breathe(rig, f, u, 2, 1.5f);
    });
}

AnimationClipPtr SitDown(const Rig& rig, std::string_view kind) {
    // Stand → resting on the belly with the head up (sit_down), or back (sit_up).
    const bool up = kind == "sit_up";
    return Make(rig, kind, 2.0f * rig.timings.scale, false, [&](float u, Frame& f) {
        const float t = up ? 1 - u : u;
        // Sleep amount stays 0, so the clip ends in the pose that Sit holds with the head up.
        LiePose(rig, f, Ease(t, 0.05f, 0.85f), 0);
    });
}

AnimationClipPtr Sit(const Rig& rig, std::string_view kind) {
    const bool look = kind == "sit_look";
    return Make(rig, kind, (look ? 4.5f : 3.5f) * rig.timings.scale, true, [&](float u, Frame& f) {
        LiePose(rig, f, 1, 0);
        Breathe(rig, f, u, 2);
        // The two looks meet at 0.5 and finish by 0.95, as in IdleLook. The head pitch of -6 is
        // constant, so it does not affect the seam.
        if (look) {
            LookPose(rig, f,
                     35.0f * Window(u, 0.1f, 0.25f, 0.4f, 0.5f) -
                         30.0f * Window(u, 0.5f, 0.65f, 0.8f, 0.95f),
                     -6.0f);
        }
    });
}

AnimationClipPtr SitSleep(const Rig& rig, std::string_view kind) {
    // Sitting → asleep (sit_to_sleep), or back (sleep_to_sit).
    const bool wake = kind == "sleep_to_sit";
    return Make(rig, kind, 1.6f * rig.timings.scale, false, [&](float u, Frame& f) {
        // The body stays fully down and only the sleep amount moves, which links Sit (1, 0) with
        // Sleep (1, 1) in either direction.
        LiePose(rig, f, 1, Ease(wake ? 1 - u : u, 0.05f, 0.95f));
    });
}

AnimationClipPtr Rear(const Rig& rig, std::string_view kind) {
    const bool idle = kind == "rear_idle";
    const bool down = kind == "rear_down";
    const float length = (idle ? 3.0f : 1.8f) * rig.timings.scale;
    // `idle` doubles as the loop flag: only the held pose repeats, while going up and coming down
    // play once.
    return Make(rig, kind, length, idle, [&](float u, Frame& f) {
        if (idle) {
            RearPose(rig, f, 1);
            Breathe(rig, f, u, 2);
            for (Foot& foot : f.feet) {
                // Only feet off the ground are moved. Swinging a planted one would work against
                // its hold on the ground.
                if (!foot.planted) foot.swing += 10.0f * Wave(u);  // pawing the air
            }
            LookPose(rig, f, 15.0f * Wave(u), 0);
            return;
        }
        // Coming down runs the same curve in reverse, from 0.15 to 0.95 of the clip. The crouch
        // below starts at 0.75, before the fore feet have settled, and absorbs the landing.
        RearPose(rig, f, Ease(down ? 1 - u : u, 0.05f, 0.85f));
        if (down) CrouchPose(rig, f, 0.25f * Window(u, 0.75f, 0.85f, 0.9f, 1.0f));
    });
}

// --- death -----------------------------------------------------------------------------------

// Standing (with `standing` shaping it) blended into lying fallen on `side` by `fallen(u)`:
// limp legs and planted ones never meet in one pose, the blend carries the body between them.
AnimationClipPtr Fall(const Rig& rig, std::string_view kind, float length, float side,
                      const std::function<void(float, Frame&)>& standing,
                      const std::function<float(float)>& fallen) {
    // Prepares the two extremes once: plain standing, and lying fully fallen on the given side.
    // Each key copies them into `up` and `lying`, so edits made for one key do not reach the next.
    const Frame rest = Standing(rig);
    Frame lyingStill = rest;
    FallenPose(rig, lyingStill, 1, side);
    Frame up, lying;
    // The fallen pose changes only with the kicks near the end: until they start, every key
    // would finish the same frame into the same pose, so it is finished once and kept.
    Pose down(rig);
    std::vector<float> downSwings;  // the feet's swings `down` was finished with
    return SampleClip(
        rig, std::string(kind), length, false, KeysFor(length, 1), [&](float u, Pose& pose) {
            up = rest;
            standing(u, up);
            Finish(pose, up);
            lying = lyingStill;
            // The last kicks settle into stillness.
            for (Foot& foot : lying.feet) {
                // Zero until 0.7, which leaves the swings unchanged and lets the kept pose be
                // reused for most of the clip. In Revive the weight of the fallen pose is already
                // 0 by 0.6, so these kicks do not show there.
                foot.swing += 6.0f * Wave(3 * u) * Window(u, 0.7f, 0.75f, 0.85f, 1.0f);
            }
            // Compares the exact bits of every swing, so the kept pose is reused only when
            // finishing again would start from identical values. The swings are the only part of
            // `lying` that differs between keys. If another field is ever varied per key, it must
            // be compared here as well, or a stale pose will be used.
            const bool same = downSwings.size() == lying.feet.size() &&
                              std::equal(downSwings.begin(), downSwings.end(), lying.feet.begin(),
                                         [](float swing, const Foot& foot) {
                                             return std::bit_cast<std::uint32_t>(swing) ==
                                                    std::bit_cast<std::uint32_t>(foot.swing);
                                         });
            if (!same) {
                // Clears what the previous Finish wrote, since `down` is kept between keys.
                down.Reset();
                Finish(down, lying);
                downSwings.clear();
                for (const Foot& foot : lying.feet) downSwings.push_back(foot.swing);
            }
            // Weight 0 leaves the standing pose and 1 gives the fallen one. The blend changes
            // local rotations, so the world transforms must be solved again before the ground
            // check can read them, and halfway between two grounded poses the body may dip below
            // the ground.
            pose.BlendToward(down, fallen(u));
            pose.SolveWorld();
            KeepAboveGround(pose, false);  // the key is done: only its local pose is read
        });
}

AnimationClipPtr Die(const Rig& rig, std::string_view kind) {
    // A stagger with a cry (about 0.13), then the fall: down by 0.7 of the clip.
    const float side = Side(kind);
    return Fall(
        rig, kind, 2.4f * rig.timings.scale, side,
        [&](float u, Frame& f) {
            const float cry = Window(u, 0.02f, 0.1f, 0.2f, 0.35f);
            CallPose(rig, f, 0.8f * cry);
            f.body.rootTurn.z -= side * 8.0f * cry;
            // The legs start to give way at 0.2, just before the fall begins at 0.25, so the body
            // sinks first and then topples.
            CrouchPose(rig, f, 0.5f * Ease(u, 0.2f, 0.5f));
        },
        [](float u) { return Ease(u, 0.25f, 0.72f); });
}

AnimationClipPtr Revive(const Rig& rig, std::string_view kind) {
    // From the fallen pose to standing, with a growl at about 0.2 and a shake at the end.
    const float side = Side(kind);
    return Fall(
        rig, kind, 2.2f * rig.timings.scale, side,
        [&](float u, Frame& f) {
            // The crouch is held until 0.55 and released by 0.85, while the fallen pose fades out
            // by 0.6. The animal thus comes off the ground into a crouch and only then straightens
            // its legs.
            CrouchPose(rig, f, 0.6f * (1 - Ease(u, 0.55f, 0.85f)));
            CallPose(rig, f, 0.6f * Window(u, 0.1f, 0.18f, 0.25f, 0.35f));
            f.body.rootTurn.z += 5.0f * Wave(4 * u) * Window(u, 0.7f, 0.75f, 0.9f, 1.0f);
        },
        [](float u) { return 1 - Ease(u, 0.05f, 0.6f); });
}

// --- jumps -----------------------------------------------------------------------------------

AnimationClipPtr JumpStart(const Rig& rig, std::string_view kind) {
    // Crouch, spring at 0.4 (the take-off impulse), legs drawn up after.
    const bool running = kind == "jump_run_start";
    return Make(
        rig, kind, (running ? 0.5f : 0.7f) * rig.timings.scale, false,
        [&](float u, Frame& f) {
            // From a run the crouch is half as deep, because the clip is shorter and the stride is
            // still going.
            const float crouch = Window(u, 0.0f, 0.3f, 0.35f, 0.45f) * (running ? 0.5f : 1.0f);
            CrouchPose(rig, f, crouch);
            const float spring = Window(u, 0.35f, 0.45f, 0.5f, 0.7f);
            f.body.rootOffset.y += 0.12f * rig.hip * spring;
            f.body.rootTurn.x -= 10.0f * spring;
            // Fully tucked by 0.9, the pose in which JumpAir begins.
            TuckPose(rig, f, Ease(u, 0.5f, 0.9f));
            // Covers the first half of a running stride and fades out as the feet leave the
            // ground. JumpLand takes up the second half.
            if (running) GaitPose(rig, f, 0.5f * u, 1, kForwardDir, 1 - Ease(u, 0.3f, 0.6f));
        },
        1);
}

AnimationClipPtr JumpAir(const Rig& rig, std::string_view kind) {
    return Make(rig, kind, 1.0f * rig.timings.scale, true, [&](float u, Frame& f) {
        TuckPose(rig, f, 1);
        f.body.tail.y += 6.0f * Wave(u);
        f.body.neck.x -= 6.0f;
        f.armSwing += 8.0f * Wave(u);
    });
}

AnimationClipPtr JumpAttack(const Rig& rig, std::string_view kind) {
    // Feet thrown forward, claws raking at 0.5, body leaning back.
    return Make(
        rig, kind, 0.8f * rig.timings.scale, false,
        [&](float u, Frame& f) {
            TuckPose(rig, f, 1);
            // Back to zero by 0.9, so the clip starts and ends with the same tucked legs that
            // JumpAir holds.
            const float kick = Window(u, 0.1f, 0.35f, 0.55f, 0.9f);
            for (Foot& foot : f.feet) {
                foot.swing -= 40.0f * kick;
                foot.bend -= 40.0f * kick;
            }
            f.body.rootTurn.x -= 20.0f * kick;
            f.body.jaw += 30.0f * kick;
            f.armReach += 50.0f * kick;
        },
        1);
}

AnimationClipPtr JumpLand(const Rig& rig, std::string_view kind) {
    const bool running = kind == "jump_run_land";
    return Make(
        rig, kind, (running ? 0.45f : 0.6f) * rig.timings.scale, false,
        [&](float u, Frame& f) {
            // Starts fully tucked, as JumpAir leaves the legs, and has them extended by 0.2. The
            // crouch begins at 0.1, before they are quite straight, so the landing flows into the
            // bend of the legs.
            TuckPose(rig, f, 1 - Ease(u, 0.0f, 0.2f));
            CrouchPose(rig, f, (running ? 0.4f : 0.8f) * Window(u, 0.1f, 0.25f, 0.35f, 0.9f));
            // The phase runs from 0.5 to 1, the end of a stride, and the weight is full from 0.6,
            // so the clip hands over to Run at the start of its cycle.
            if (running) GaitPose(rig, f, 0.5f + 0.5f * u, 1, kForwardDir, Ease(u, 0.2f, 0.6f));
        },
        1);
}

// Masks of the motion classes a kind is offered to. The jumps are for bipeds only, while rearing
// and the stomp are for quadrupeds only.
constexpr unsigned kBiped = Mask(MotionClass::Biped);
constexpr unsigned kQuad = Mask(MotionClass::Quadruped);

// Maps each kind name to its motion classes and the function that makes it. Several names share a
// function, which reads the name again to pick its variant: endings such as "left", "call", "alt",
// "secondary" and "kick", "run" inside the name, or a whole name such as "get_up". A renamed kind
// that loses its marker still builds, but quietly as the default variant, so names here and the
// tests in the functions must change together.
constexpr ClipKind kLandKinds[] = {
    {"idle", kWalkers, Idle},
    {"idle_look", kWalkers, IdleLook},
    {"idle_sniff", kWalkers, IdleSniff},
    {"idle_call", kWalkers, IdleCall},
    {"idle_alert", kWalkers, IdleAlert},
    {"idle_alert_enter", kWalkers, IdleAlertEnter},
    {"idle_shake", kWalkers, IdleShake},
    {"idle_snap", kWalkers, IdleSnap},
    {"idle_threat", kWalkers, IdleThreat},
    {"walk", kWalkers, Walk},
    {"walk_call", kWalkers, Walk},
    {"run", kWalkers, Run},
    {"run_call", kWalkers, Run},
    {"walk_back", kWalkers, WalkBack},
    {"step_forward", kWalkers, StepForward},
    {"step_back", kWalkers, StepBack},
    {"strafe_left", kWalkers, Strafe},
    {"strafe_right", kWalkers, Strafe},
    {"attack_bite", kWalkers, AttackBite},
    {"attack_bite_alt", kWalkers, AttackBite},
    {"attack_lunge", kWalkers, AttackLunge},
    {"attack_walk_bite", kWalkers, AttackMovingBite},
    {"attack_run_bite", kWalkers, AttackMovingBite},
    {"attack_head", kWalkers, AttackHead},
    {"attack_head_alt", kWalkers, AttackHead},
    {"attack_charge", kWalkers, AttackCharge},
    {"attack_tail_left", kWalkers, AttackTail},
    {"attack_tail_right", kWalkers, AttackTail},
    {"attack_claw", kWalkers, AttackClaw},
    {"attack_leap", kWalkers, AttackLeap},
    {"attack_run", kWalkers, AttackRun},
    {"attack_run_kick", kWalkers, AttackRun},
    {"attack_stomp", kQuad, AttackStomp},
    {"attack_primary", kWalkers, AttackPrimary},
    {"attack_secondary", kWalkers, AttackPrimary},
    {"attack_walk_primary", kWalkers, AttackMovingPrimary},
    {"attack_walk_secondary", kWalkers, AttackMovingPrimary},
    {"attack_run_primary", kWalkers, AttackMovingPrimary},
    {"attack_run_secondary", kWalkers, AttackMovingPrimary},
    {"eat_approach", kWalkers, Approach},
    {"drink_approach", kWalkers, Approach},
    {"eat_bite", kWalkers, EatBite},
    {"eat_tear", kWalkers, EatTear},
    {"drink", kWalkers, Drink},
    {"lie_down", kWalkers, LieDown},
    {"get_up", kWalkers, LieDown},
    {"sleep", kWalkers, Sleep},
    {"sit_down", kWalkers, SitDown},
    {"sit_up", kWalkers, SitDown},
    {"sit", kWalkers, Sit},
    {"sit_look", kWalkers, Sit},
    {"sit_to_sleep", kWalkers, SitSleep},
    {"sleep_to_sit", kWalkers, SitSleep},
    {"rear_up", kQuad, Rear},
    {"rear_idle", kQuad, Rear},
    {"rear_down", kQuad, Rear},
    {"die_left", kWalkers, Die},
    {"die_right", kWalkers, Die},
    {"revive_left", kWalkers, Revive},
    {"revive_right", kWalkers, Revive},
    {"jump_start", kBiped, JumpStart},
    {"jump_run_start", kBiped, JumpStart},
    {"jump_air", kBiped, JumpAir},
    {"jump_attack", kBiped, JumpAttack},
    {"jump_land", kBiped, JumpLand},
    {"jump_run_land", kBiped, JumpLand},
};

}  // namespace

std::span<const ClipKind> LandClipKinds() {
    // The span refers to the constant table itself, which lives as long as the program, so callers
    // may keep it.
    return kLandKinds;
}

}  // namespace dinosim::anim
