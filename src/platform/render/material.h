#pragma once
// How a surface is drawn: a shader kind, a main colour and texture, and named float and colour
// properties that game code sets and reads by name (water and sky settings, tints). Unknown
// names read as the default given by the caller. Shared between renderers through shared_ptr;
// `Clone()` makes an instance a renderer can change alone.
//
// Properties each shader reads (defaults apply when unset):
//   lit, terrain   _Glossiness (unused today), texture scale/offset
//   water          _ReflectionStrength (0.6), _FresnelPower (4), _WaveScale (0.05),
//                  _WaveSpeed (1), _UnderwaterColor (0.1, 0.3, 0.35), _UnderwaterFogDensity (0.08)
//   sky            _TopColor, _HorizonColor, _GroundColor, _SunSize (0.04), _Exposure (1),
//                  _SunColor (1, 0.95, 0.8)
//   particle       _SoftEdge (1: round soft sprites when there is no texture)

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/math/types.h"
#include "platform/render/texture.h"

namespace dinosim {

enum class ShaderKind : std::uint8_t { Lit, Unlit, Terrain, Water, Particle, Sky };

std::string_view ShaderKindName(ShaderKind kind);

class Material {
  public:
    explicit Material(ShaderKind kind = ShaderKind::Lit, Color color = {1, 1, 1, 1});
    static std::shared_ptr<Material> Create(ShaderKind kind, Color color = {1, 1, 1, 1});

    std::string name;
    ShaderKind shader;
    Color color;
    std::shared_ptr<Texture2D> mainTexture;
    Vec2 textureScale{1, 1};
    Vec2 textureOffset{0, 0};
    // Drawn after opaque geometry, blended by alpha. Water and particles always are.
    bool transparent = false;

    bool IsTransparent() const {
        return transparent || shader == ShaderKind::Water || shader == ShaderKind::Particle;
    }

    void SetFloat(std::string_view property, float value);
    float GetFloat(std::string_view property, float fallback = 0.0f) const;
    void SetColor(std::string_view property, Color value);
    Color GetColor(std::string_view property, Color fallback = {0, 0, 0, 1}) const;
    bool HasProperty(std::string_view property) const;

    std::shared_ptr<Material> Clone() const { return std::make_shared<Material>(*this); }

  private:
    // Few properties per material: flat lists keep lookups cheap and allocation-free.
    std::vector<std::pair<std::string, float>> floats_;
    std::vector<std::pair<std::string, Color>> colors_;
};

// The procedural gradient sky the render settings start with.
std::shared_ptr<Material> MakeDefaultSkyMaterial();

}  // namespace dinosim
