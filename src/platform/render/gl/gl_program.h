#pragma once
// A linked GLSL program and the locations of the uniforms our shaders use. Every shader
// declares a subset of the same uniform names; locations of the ones a shader lacks are −1 and
// setting them does nothing.

#include <epoxy/gl.h>

#include <array>
#include <string>

#include "platform/math/types.h"

namespace dinosim::gl {

enum class U : int {
    Model,
    ViewProj,
    InvViewProj,
    NormalMatrix,
    Color,
    MainTex,
    TexTransform,  // xy scale, zw offset
    Lighting,      // 1 lit, 0 unlit
    SunDir,
    SunColor,
    Ambient,
    CameraPos,
    FogColor,
    FogParams,  // mode (0 off, 1 linear, 2 exp, 3 exp²), density, start, end
    ClipPlane,
    Time,
    SkyTop,
    SkyHorizon,
    SkyGround,
    SkySun,  // rgb colour, a size
    Exposure,
    Reflection,
    ReflectionMode,  // 0 flat, 1 sampled
    InvViewport,
    WaterParams,  // reflection strength, fresnel power, wave scale, wave speed
    Underwater,
    SoftEdge,
    Cookie,       // sampler of the sun's cookie
    CookieU,      // xyz: world axis / cookie size, w: 1 when the sun has a cookie
    CookieV,      // xyz: world axis / cookie size
    SkyTint,      // rgb tint of the sky
    SkyFog,       // fill, height, smoothness of the fog band over the horizon
    FlareParams,  // xy: the sun in normalised device coordinates, z: aspect, w: brightness
    Count
};

class Program {
  public:
    Program() = default;
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // False with `error` naming the program and the compiler's message.
    bool Build(const char* name, const std::string& vertex, const std::string& fragment,
               std::string& error);
    void Use() const { glUseProgram(id_); }
    GLuint id() const { return id_; }

    void Set(U u, float v) const;
    void Set(U u, int v) const;
    void Set(U u, const Vec2& v) const;
    void Set(U u, const Vec3& v) const;
    void Set(U u, const Vec4& v) const;
    void Set(U u, const Color& c) const { Set(u, Vec4(c.r, c.g, c.b, c.a)); }
    void Set(U u, const Mat4& m) const;
    void SetMat3(U u, const Mat4& m) const;  // upper 3×3 of m

  private:
    GLint Loc(U u) const { return locations_[static_cast<int>(u)]; }
    GLuint id_ = 0;
    std::array<GLint, static_cast<int>(U::Count)> locations_{};
};

// The version line every shader starts with. A GLSL ES 3.00 build swaps it for
// "#version 300 es\nprecision highp float;\n"; the shader bodies use nothing ES lacks.
extern const char* const kShaderHeader;

}  // namespace dinosim::gl
