#pragma once
// The animation module in one include: clips, controllers and their builder, the Animator
// component and the AnimationSystem that evaluates animators each frame (docs/animation.md).

#include "platform/animation/animation_clip.h"
#include "platform/animation/animation_system.h"
#include "platform/animation/animator.h"
#include "platform/animation/animator_controller.h"
#include "platform/animation/animator_controller_builder.h"
#include "platform/animation/string_hash.h"
