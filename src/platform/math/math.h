#pragma once
// Everything of the engine's math in one include: types, scalar and angle helpers, vectors,
// rotations, smoothing and rounding.

#include "platform/math/angles.h"
#include "platform/math/rotation.h"
#include "platform/math/rounding.h"
#include "platform/math/scalar.h"
#include "platform/math/smoothing.h"
#include "platform/math/types.h"
#include "platform/math/vectors.h"
