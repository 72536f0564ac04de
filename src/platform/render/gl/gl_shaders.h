#pragma once
// GLSL sources of the renderer's shaders (bodies after the version line, see gl_program.h):
// surface (lit, terrain, unlit: Lambert + ambient + fog, vertex colours, main texture), sky
// (procedural gradient with a sun disc), water (planar reflection or flat fresnel tint,
// underwater look), particle (soft camera-facing sprites), overlay (full-screen tint) and
// flare (the sun's glow and ghosts over the view).

namespace dinosim::gl::shaders {

extern const char* const kSurfaceVertex;
extern const char* const kSurfaceFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kWaterVertex;
extern const char* const kWaterFragment;
extern const char* const kParticleVertex;
extern const char* const kParticleFragment;
extern const char* const kOverlayVertex;
extern const char* const kOverlayFragment;
extern const char* const kFlareFragment;

}  // namespace dinosim::gl::shaders
