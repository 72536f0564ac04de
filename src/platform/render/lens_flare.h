#pragma once
// The sun's flare: a glow with two faint ghosts drawn over the view where the sun stands, in
// the flare's colour and brightness. It sits on the sun's node (beside its Light) and is drawn
// only for a camera whose node carries an enabled FlareLayer, so a camera can drop flares
// (under water, say) without touching the sun. `flare` is the flare asset a look (the time of
// day) hands over; every flare is drawn as the same procedural glow today.

#include <memory>

#include "platform/core/component.h"
#include "platform/math/types.h"

namespace dinosim {

class Texture2D;

class LensFlare final : public Component {
  public:
    Color color{1, 0.95f, 0.85f, 1};
    float brightness = 1;
    std::shared_ptr<Texture2D> flare;
};

// On a camera's node: that camera draws lens flares while this is enabled.
class FlareLayer final : public Component {};

}  // namespace dinosim
