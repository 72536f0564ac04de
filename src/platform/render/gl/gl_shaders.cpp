/*
 * Holds the GLSL text for the render passes as constant strings, each a stage body with no version
 * line, so one has to be put in front before compiling. Vertex stages for meshes and particles
 * hand world-space positions to their fragment stages, which measure distance to the camera there
 * and blend toward the fog colour. The sky, overlay and flare work on the whole screen and read no
 * vertex attributes. Stages are joined only by name, so an out variable renamed in one string must
 * be renamed in its partner, and a uniform wherever it is set.
 */
#include "platform/render/gl/gl_shaders.h"

namespace dinosim::gl::shaders {

// Fog shared by the surface, water and particle shaders: how much of the fog colour covers a
// fragment at a distance; uFogParams = (mode, density, start, end).
#define DINOSIM_FOG_GLSL                                                   \
    "uniform vec4 uFogColor;\n"                                            \
    "uniform vec4 uFogParams;\n"                                           \
    "float fogAmount(float d) {\n"                                         \
    "    if (uFogParams.x < 0.5) return 0.0;\n"                            \
    "    if (uFogParams.x < 1.5) {\n"                                      \
    "        float span = max(uFogParams.w - uFogParams.z, 1e-4);\n"       \
    "        return clamp((d - uFogParams.z) / span, 0.0, 1.0);\n"         \
    "    }\n"                                                              \
    "    float k = uFogParams.y * d;\n"                                    \
    "    return uFogParams.x < 2.5 ? 1.0 - exp(-k) : 1.0 - exp(-k * k);\n" \
    "}\n"

// The normal leaves here unnormalised, because interpolation would shorten it anyway; the fragment
// stage restores its length. uTexTransform scales the UV by xy and then offsets it by zw, so (2,
// 2, 0.5, 0) takes UV (0.25, 1) to (1, 2).
const char* const kSurfaceVertex = R"(
in vec3 aPosition;
in vec3 aNormal;
in vec2 aUV;
in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMatrix;
uniform vec4 uTexTransform;
out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUV;
out vec4 vColor;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorldPos = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    vUV = aUV * uTexTransform.xy + uTexTransform.zw;
    vColor = aColor;
    gl_Position = uViewProj * world;
}
)";

// Fragments on the negative side of uClipPlane are dropped: with (0, 1, 0, -2) a point at height
// 1.5 gives -0.5 and goes, while (0, 0, 0, 1) keeps everything. uSunDir is the way the light
// travels, hence the minus sign. uCookieU.w switches the cookie on, and it dims only the sun,
// never the ambient term. Fog comes last and leaves alpha alone; in linear mode from 10 to 110, a
// fragment 60 away is half fog. The fog uniforms come from the macro, so they must not be declared
// again here.
const char* const kSurfaceFragment = DINOSIM_FOG_GLSL R"(
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uMainTex;
uniform vec4 uColor;
uniform int uLighting;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPos;
uniform vec4 uClipPlane;
uniform sampler2D uCookie;
uniform vec4 uCookieU;
uniform vec3 uCookieV;
out vec4 fragColor;
void main() {
    if (dot(vec4(vWorldPos, 1.0), uClipPlane) < 0.0) discard;
    vec4 albedo = texture(uMainTex, vUV) * uColor * vColor;
    vec3 rgb = albedo.rgb;
    if (uLighting == 1) {
        vec3 n = normalize(vNormal);
        float lambert = max(dot(n, -uSunDir), 0.0);
        if (uCookieU.w > 0.5) {
            // The cookie tiles across the plane facing the light.
            vec2 c = vec2(dot(vWorldPos, uCookieU.xyz), dot(vWorldPos, uCookieV));
            lambert *= texture(uCookie, c).r;
        }
        rgb *= uAmbient + uSunColor * lambert;
    }
    float fog = fogAmount(length(vWorldPos - uCameraPos));
    fragColor = vec4(mix(rgb, uFogColor.rgb, fog), albedo.a);
}
)";

// A triangle covering the screen at the far plane; the fragment rebuilds its view direction.
const char* const kSkyVertex = R"(
out vec2 vNdc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// uInvViewProj must invert the full matrix, camera translation included, because uCameraPos is
// subtracted from the unprojected point. uSkySun.a sets the sun's size: at 0.5 the disc fades in
// between cosines 0.99 and 0.9925 and the glow's exponent is 2; the floor of 1e-4 keeps 1.0 / size
// finite. uSkyFog holds strength, centre and half-width of the haze band, and the half-width must
// be above zero because smoothstep is undefined for equal edges. Directions below the horizon
// count as height 0, and the haze also covers the sun.
const char* const kSkyFragment = R"(
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uCameraPos;
uniform vec3 uSunDir;
uniform vec4 uSkyTop;
uniform vec4 uSkyHorizon;
uniform vec4 uSkyGround;
uniform vec4 uSkySun;
uniform float uExposure;
uniform vec3 uSkyTint;
uniform vec3 uSkyFog;
uniform vec4 uFogColor;
out vec4 fragColor;
void main() {
    vec4 far = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - uCameraPos);
    float up = dir.y;
    vec3 rgb = up >= 0.0 ? mix(uSkyHorizon.rgb, uSkyTop.rgb, pow(up, 0.6))
                         : mix(uSkyHorizon.rgb, uSkyGround.rgb, pow(-up, 0.4));
    float toSun = dot(dir, -uSunDir);
    float size = max(uSkySun.a, 1e-4);
    float disc = smoothstep(1.0 - size * 0.02, 1.0 - size * 0.015, toSun);
    float glow = pow(max(toSun, 0.0), 1.0 / size) * 0.25;
    rgb = rgb * uSkyTint + uSkySun.rgb * (disc + glow);
    // A band of the fog's colour over the horizon, so the haze meets the sky.
    float band = 1.0 - smoothstep(uSkyFog.y - uSkyFog.z, uSkyFog.y + uSkyFog.z, max(up, 0.0));
    rgb = mix(rgb, uFogColor.rgb, clamp(uSkyFog.x, 0.0, 1.0) * band);
    fragColor = vec4(rgb * uExposure, 1.0);
}
)";

// Only positions are read: the fragment stage derives its waves from world x and z, so the pattern
// doesn't depend on the mesh's normals or UVs.
const char* const kWaterVertex = R"(
in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uViewProj;
out vec3 vWorldPos;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorldPos = world.xyz;
    gl_Position = uViewProj * world;
}
)";

// uWaterParams is (reflection strength, fresnel exponent, wave slope, wave speed). Looking
// straight down on flat water, fresnel is 0, so a strength of 1 mixes in 15% reflection and alpha
// stays uColor.a; at a grazing angle both reach 1. The exponent must be positive, as pow(0, 0) is
// undefined. The reflection is looked up by screen position, nudged by the wave normal, so its
// image must line up with the main view, though its resolution may differ. A positive
// uUnderwater.a returns early, without waves or fog.
const char* const kWaterFragment = DINOSIM_FOG_GLSL R"(
in vec3 vWorldPos;
uniform vec4 uColor;
uniform vec3 uCameraPos;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec4 uSkyHorizon;
uniform sampler2D uReflection;
uniform int uReflectionMode;
uniform vec2 uInvViewport;
uniform vec4 uWaterParams;
uniform vec4 uUnderwater;
uniform float uTime;
out vec4 fragColor;
void main() {
    float t = uTime * uWaterParams.w;
    vec2 p = vWorldPos.xz;
    vec2 wave = vec2(sin(p.x * 0.35 + t) + sin(p.y * 0.21 - t * 0.7),
                     cos(p.y * 0.33 + t * 0.9) + cos(p.x * 0.17 - t * 0.5));
    vec3 n = normalize(vec3(wave.x * uWaterParams.z, 1.0, wave.y * uWaterParams.z));
    vec3 toEye = uCameraPos - vWorldPos;
    float dist = length(toEye);
    vec3 v = toEye / max(dist, 1e-4);
    if (uUnderwater.a > 0.0) {
        // Seen from below: the surface is a bright, murky ceiling.
        fragColor = vec4(mix(uUnderwater.rgb, uSkyHorizon.rgb, 0.35), 0.85);
        return;
    }
    float fresnel = pow(1.0 - max(dot(n, v), 0.0), uWaterParams.y);
    vec3 reflection;
    if (uReflectionMode == 1) {
        vec2 uv = gl_FragCoord.xy * uInvViewport + n.xz * 0.5;
        reflection = texture(uReflection, uv).rgb;
    } else {
        reflection = uSkyHorizon.rgb;
    }
    vec3 body = uColor.rgb * (uAmbient + uSunColor * max(-uSunDir.y, 0.0));
    float mixAmount = clamp(mix(0.15, 1.0, fresnel) * uWaterParams.x, 0.0, 1.0);
    vec3 rgb = mix(body, reflection, mixAmount);
    vec3 h = normalize(v - uSunDir);
    rgb += uSunColor * pow(max(dot(n, h), 0.0), 120.0) * 0.6;
    float alpha = mix(uColor.a, 1.0, fresnel);
    fragColor = vec4(mix(rgb, uFogColor.rgb, fogAmount(dist)), alpha);
}
)";

// Positions arrive already in world space, so there is no model matrix; the quads must be turned
// toward the camera before upload.
const char* const kParticleVertex = R"(
in vec3 aPosition;
in vec2 aUV;
in vec4 aColor;
uniform mat4 uViewProj;
out vec3 vWorldPos;
out vec2 vUV;
out vec4 vColor;
void main() {
    vWorldPos = aPosition;
    vUV = aUV;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// The soft edge expects UVs running 0 to 1 across the sprite: alpha is full out to radius 0.5,
// half at 0.75 and zero from 1, which rounds off the corners. Fog changes the colour but not
// alpha, so a distant sprite keeps its shape.
const char* const kParticleFragment = DINOSIM_FOG_GLSL R"(
in vec3 vWorldPos;
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uMainTex;
uniform vec4 uColor;
uniform vec3 uCameraPos;
uniform float uSoftEdge;
out vec4 fragColor;
void main() {
    vec4 c = texture(uMainTex, vUV) * uColor * vColor;
    if (uSoftEdge > 0.5) {
        float r = length(vUV * 2.0 - 1.0);
        c.a *= 1.0 - smoothstep(0.5, 1.0, r);
    }
    if (c.a < 0.004) discard;
    float fog = fogAmount(length(vWorldPos - uCameraPos));
    fragColor = vec4(mix(c.rgb, uFogColor.rgb, fog), c.a);
}
)";

// Needs a draw of three vertices: ids 0, 1 and 2 give (-1, -1), (3, -1) and (-1, 3), one triangle
// that covers the view without a diagonal seam. Unlike the sky's, its depth is in the middle of
// the range, so depth testing has to be off or nearer surfaces would hide it.
const char* const kOverlayVertex = R"(
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

// Every pixel gets the same colour, so how strongly it tints depends on uColor.a and on blending
// being enabled; without blending it would replace the picture.
const char* const kOverlayFragment = R"(
uniform vec4 uColor;
out vec4 fragColor;
void main() {
    fragColor = uColor;
}
)";

// The sun's flare over the whole view: a soft glow around the sun and two ghosts on the line
// through the centre of the view, fading as the sun leaves the view.
const char* const kFlareFragment = R"(
uniform vec4 uColor;
uniform vec4 uFlareParams;
uniform vec2 uInvViewport;
out vec4 fragColor;
float spot(vec2 p, vec2 c, float r) {
    vec2 d = (p - c) * vec2(uFlareParams.z, 1.0);
    return exp(-dot(d, d) / (r * r));
}
void main() {
    vec2 p = gl_FragCoord.xy * uInvViewport * 2.0 - 1.0;
    vec2 sun = uFlareParams.xy;
    float inView = 1.0 - smoothstep(0.9, 1.4, max(abs(sun.x), abs(sun.y)));
    float g = spot(p, sun, 0.35) * 0.55 + spot(p, sun, 0.08) * 0.6
            + spot(p, -sun * 0.4, 0.10) * 0.12 + spot(p, -sun * 0.9, 0.18) * 0.08;
    fragColor = vec4(uColor.rgb, clamp(g * uFlareParams.w * inView, 0.0, 1.0));
}
)";

#undef DINOSIM_FOG_GLSL

}  // namespace dinosim::gl::shaders
