#pragma once
// How the head, spine and body follow where the creature wants to look and go: the steering
// angles and their limits, the body roll in turns, and the head tip's position. Head and
// spine steering in creature_steering.cpp owns these fields.

#include "platform/math/types.h"

namespace dinosim {

struct CreatureSteering {
    float yaw_Max = 0, pitch_Max = 0;  // head limits, degrees
    float cameraOffset = 35;           // follow-camera distance

    float spineX = 0, spineY = 0, headX = 0, headY = 0;  // steering angles, degrees
    float pitch = 0, roll = 0, reverse = 0;
    float angleAdd = 0, avoidDelta = 0, avoidAdd = 0;  // turn offsets: search and avoidance
    bool onInvert = false, onHeadMove = false, onAutoLook = false;

    Vec3 headPos{0};  // the head tip, taken after animation
};

}  // namespace dinosim
