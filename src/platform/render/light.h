#pragma once
// A directional light (the sun): shines along its node's forward (+Z) with a colour and an
// intensity. The ambient light lives in RenderSettings. The render system lights the scene
// with RenderSettings::sun when set, else with the first enabled directional light.
// A cookie is a greyscale picture the light casts (caustics under water): it tiles across
// the plane facing the light every `cookieSize` metres and scales the direct light.

#include <cstdint>
#include <memory>

#include "platform/core/component.h"
#include "platform/math/types.h"

namespace dinosim {

enum class LightType : std::uint8_t { Directional };

class Texture2D;

class Light final : public Component {
  public:
    ~Light() override;

    LightType type = LightType::Directional;
    Color color{1.0f, 0.96f, 0.9f, 1.0f};
    float intensity = 1.0f;
    std::shared_ptr<Texture2D> cookie;
    float cookieSize = 10.0f;

    // The direction light travels, in world space.
    Vec3 direction() const;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace dinosim
