// Clips of the flyers in the air and between air and ground: flapping flight, gliding,
// hovering, the display flap, the hover strike, take-off from standing and from a run, landing
// into a run, and the helpless fall. In the air the body lies level, the legs trail behind and
// the long neck reaches forward; the ground clips are the walkers' (land_clips.cpp).

#include <algorithm>
#include <cmath>

#include "content/animation/clip_kinds.h"
#include "content/animation/land_frame.h"

namespace dinosim::anim {

namespace {

struct AirFrame {
    BodyPose body;
    Wings wings;
    float legSwing = 60;  // legs trailing back
    float legBend = 10;
};

AirFrame Airborne() {
    AirFrame a;
    // The neck stretches forward out of its standing curve; the head looks ahead.
    a.body.neck.x = 30;
    a.body.head.x = -18;
    return a;
}

void FinishAir(Pose& pose, const AirFrame& a) {
    const Rig& rig = pose.rig();
    ApplyBody(pose, a.body);
    for (const RigLimb* leg : {&rig.rightLeg, &rig.leftLeg}) {
        pose.Rotate(leg->upper, {a.legSwing, 0, 0});
        pose.Rotate(leg->middle, {a.legBend, 0, 0});
        pose.Rotate(leg->lower, {25, 0, 0});
    }
    ApplyWings(pose, a.wings);
}

// One wing beat: up at u = 0, down at 0.5; the wing folds a little on the way up and the body
// rises on the downstroke.
void Beat(const Rig& rig, AirFrame& a, float u, float depth, float weight = 1) {
    a.wings.flap += depth * std::cos(2 * kPi * u) * weight;
    a.wings.sweep += 0.25f * depth * Wave(u) * weight;
    a.wings.fold += 0.6f * std::max(0.0f, Wave(u - 0.5f)) * weight;
    a.wings.fingerBend += 0.3f * depth * Wave(u - 0.15f) * weight;
    a.body.rootOffset.y -= 0.03f * rig.hip * std::cos(2 * kPi * u) * weight;
    a.body.neck.x += 2.0f * std::cos(2 * kPi * u) * weight;
}

void Call(AirFrame& a, float w) {
    a.body.neck.x -= 22.0f * w;
    a.body.head.x -= 8.0f * w;
    a.body.jaw += 35.0f * w;
}

AnimationClipPtr MakeAir(const Rig& rig, std::string_view kind, float length, bool loop,
                         float motions, const std::function<void(float, AirFrame&)>& shape) {
    return SampleClip(rig, std::string(kind), length, loop, KeysFor(length, motions),
                      [&](float u, Pose& pose) {
                          AirFrame a = Airborne();
                          shape(u, a);
                          FinishAir(pose, a);
                      });
}

// A pose between the ground (`ground`) and the air (`air`) frames, blended by `toAir`.
AnimationClipPtr MakeCrossing(const Rig& rig, std::string_view kind, float length, float motions,
                              const std::function<void(float, Frame&)>& ground,
                              const std::function<void(float, AirFrame&)>& air,
                              const std::function<float(float)>& toAir) {
    // The standing frame and the air pose's buffers are made once and reused by every key.
    const Frame standing = Standing(rig);
    Frame f;
    Pose airPose(rig);
    return SampleClip(rig, std::string(kind), length, false, KeysFor(length, motions),
                      [&](float u, Pose& pose) {
                          f = standing;
                          ground(u, f);
                          Finish(pose, f);
                          airPose.Reset();
                          AirFrame a = Airborne();
                          air(u, a);
                          FinishAir(airPose, a);
                          pose.BlendToward(airPose, toAir(u));
                      });
}

AnimationClipPtr Flap(const Rig& rig, std::string_view kind) {
    const bool calling = kind.ends_with("call");
    return MakeAir(rig, kind, rig.timings.flapCycle, true, 1, [&](float u, AirFrame& a) {
        Beat(rig, a, u, 38);
        if (calling) Call(a, Bump(u));
    });
}

AnimationClipPtr Glide(const Rig& rig, std::string_view kind) {
    const bool calling = kind.ends_with("call");
    return MakeAir(rig, kind, 3.0f * rig.timings.flapCycle + 1.0f, true, 1,
                   [&](float u, AirFrame& a) {
                       a.wings.flap = 4 + 2 * Wave(u);
                       a.wings.sweep = 6;
                       a.wings.fingerBend = 4 + 2 * Wave(u + 0.2f);
                       a.body.rootTurn.z = 3 * Wave(u);
                       a.body.neck.y = 6 * Wave(u);
                       if (calling) Call(a, Window(u, 0.1f, 0.3f, 0.6f, 0.85f));
                   });
}

AnimationClipPtr Hover(const Rig& rig, std::string_view kind) {
    // Body up, deep figure-eight beats, legs hanging.
    const bool calling = kind.ends_with("call");
    const bool display = kind == "fly_display";
    const float cycle = 0.8f * rig.timings.flapCycle;
    return MakeAir(rig, kind, display ? 4 * cycle : cycle, true, display ? 4.0f : 1.0f,
                   [&](float u, AirFrame& a) {
                       a.body.rootTurn.x = -35;
                       a.body.neck.x += 25;
                       a.body.head.x += 15;
                       a.legSwing = 15;
                       a.legBend = 25;
                       Beat(rig, a, display ? 4 * u : u, 50);
                       a.wings.sweep += 12 * Wave(display ? 4 * u : u);
                       if (calling) Call(a, Bump(u));
                       if (display) {
                           a.body.neck.y += 25 * Wave(u);
                           a.body.jaw += 15 * Window(u, 0.4f, 0.5f, 0.6f, 0.7f);
                       }
                   });
}

AnimationClipPtr FlyAttack(const Rig& rig, std::string_view kind) {
    // Hovering strike: neck thrown down and forward, bill snapping shut at 0.5.
    const float cycle = 0.8f * rig.timings.flapCycle;
    return MakeAir(rig, kind, 2 * cycle, true, 2, [&](float u, AirFrame& a) {
        a.body.rootTurn.x = -25;
        a.legSwing = -15;  // talons forward
        a.legBend = 35;
        Beat(rig, a, 2 * u, 45);
        const float strike = Window(u, 0.3f, 0.45f, 0.5f, 0.75f);
        a.body.neck.x += 40 * strike - 15 * Window(u, 0.05f, 0.2f, 0.25f, 0.35f);
        a.body.head.x += 10 * strike;
        a.body.jaw += 40 * Window(u, 0.15f, 0.35f, 0.42f, 0.5f);
    });
}

AnimationClipPtr Fall(const Rig& rig, std::string_view kind) {
    return MakeAir(rig, kind, 1.2f * rig.timings.scale, true, 2, [&](float u, AirFrame& a) {
        a.wings.spread = 0.55f;
        a.wings.flap = 35 + 25 * Wave(2 * u);
        a.wings.fingerBend = 15 * Wave(2 * u + 0.3f);
        a.body.rootTurn = {30 + 10 * Wave(u), 0, 25 * Wave(u)};
        a.body.neck = {-10 + 15 * Wave(u + 0.25f), 10 * Wave(2 * u), 0};
        a.legSwing = 30 + 25 * Wave(2 * u + 0.5f);
        a.legBend = 30;
    });
}

AnimationClipPtr Takeoff(const Rig& rig, std::string_view kind) {
    // Crouch on all fours, vault off the wrists at 0.5, beat hard away from the ground.
    return MakeCrossing(
        rig, kind, 1.3f * rig.timings.scale, 2,
        [&](float u, Frame& f) {
            CrouchPose(rig, f, Window(u, 0.0f, 0.3f, 0.38f, 0.5f));
            f.body.rootOffset.y += 0.3f * rig.hip * Ease(u, 0.4f, 0.6f);
        },
        [&](float u, AirFrame& a) {
            a.body.rootTurn.x = -30 * (1 - Ease(u, 0.6f, 1.0f));
            Beat(rig, a, 2 * (u - 0.5f), 50);
        },
        [](float u) { return Ease(u, 0.4f, 0.6f); });
}

AnimationClipPtr RunToFlight(const Rig& rig, std::string_view kind) {
    return MakeCrossing(
        rig, kind, 2 * rig.timings.runCycle + rig.timings.flapCycle, 3,
        [&](float u, Frame& f) {
            GaitPose(rig, f, 2 * u, 1, {0, 0, 1});
        },
        [&](float u, AirFrame& a) { Beat(rig, a, 2 * u, 45); },
        [](float u) { return Ease(u, 0.35f, 0.7f); });
}

AnimationClipPtr FlightToRun(const Rig& rig, std::string_view kind) {
    // Wings thrown forward to brake, legs reach for the ground, then a few running strides.
    return MakeCrossing(
        rig, kind, rig.timings.flapCycle + 2 * rig.timings.runCycle, 3,
        [&](float u, Frame& f) {
            GaitPose(rig, f, 2 * u, 1 - 0.5f * Ease(u, 0.5f, 1.0f), {0, 0, 1});
        },
        [&](float u, AirFrame& a) {
            a.body.rootTurn.x = -25 * Ease(u, 0.0f, 0.3f);
            a.wings.sweep = -25 * Ease(u, 0.0f, 0.3f);
            a.wings.flap = 20 * Wave(u);
            a.legSwing = -20;
        },
        [](float u) { return 1 - Ease(u, 0.25f, 0.55f); });
}

constexpr unsigned kFlyer = Mask(MotionClass::Flyer);

constexpr ClipKind kFlyerKinds[] = {
    {"fly_flap", kFlyer, Flap},
    {"fly_flap_call", kFlyer, Flap},
    {"fly_glide", kFlyer, Glide},
    {"fly_glide_call", kFlyer, Glide},
    {"fly_hover", kFlyer, Hover},
    {"fly_hover_call", kFlyer, Hover},
    {"fly_display", kFlyer, Hover},
    {"fly_attack", kFlyer, FlyAttack},
    {"fall", kFlyer, Fall},
    {"takeoff", kFlyer, Takeoff},
    {"run_to_flight", kFlyer, RunToFlight},
    {"flight_to_run", kFlyer, FlightToRun},
};

}  // namespace

std::span<const ClipKind> FlyerClipKinds() {
    return kFlyerKinds;
}

}  // namespace dinosim::anim
