#pragma once
// Draws the main camera's view with OpenGL. Order within a frame: the water reflection (when the
// quality level asks for one and water is in view), opaque surfaces, the sky behind them, then
// transparent things far to near (water, blended surfaces, particles), then the underwater tint
// when the camera is below a water surface. Renderers the visibility pass marked invisible are
// not drawn; the reflection pass culls against the mirrored camera on its own and leaves
// `isVisible` alone. Every glDraw call is counted.

#include <memory>
#include <string>
#include <vector>

#include "platform/math/types.h"
#include "platform/render/frustum.h"
#include "platform/render/gl/gl_program.h"
#include "platform/render/gl/gl_render_target.h"
#include "platform/render/gl/gl_resources.h"

namespace dinosim {
class Camera;
class Material;
class Mesh;
class MeshRenderer;
class ParticleSystem;
class Renderer;
class SkinnedMeshRenderer;
}  // namespace dinosim

namespace dinosim::gl {

class SceneRenderer {
  public:
    SceneRenderer() = default;
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Compiles the shaders; false with `error` naming the shader that failed.
    bool Init(std::string& error);

    // Draws into `target` (bound as the framebuffer); returns the draw calls made.
    int Render(const Camera* camera, RenderTarget& target, float time, int qualityLevel);

    Resources& resources() { return resources_; }

  private:
    struct View {
        Mat4 view{1}, proj{1}, viewProj{1};
        Vec3 cameraPos{0};
        Vec3 right{1, 0, 0}, up{0, 1, 0}, forward{0, 0, 1};
        Vec4 clipPlane{0, 0, 0, 1};  // everything passes
        Frustum frustum;
        bool mirrored = false;
    };
    struct Lighting {
        Vec3 sunDir{0, -1, 0};
        Vec3 sunColor{0};
        Vec3 ambient{0};
        Vec4 fogColor{0};
        Vec4 fogParams{0};
        Color skyHorizon;
        bool underwater = false;
        Color underwaterColor;
        GLuint cookie = 0;  // the sun's cookie texture, 0 for none
        Vec4 cookieU{0};
        Vec3 cookieV{0};
        Vec4 flare{0};  // rgb the sun's flare colour, w its brightness (0: none drawn)
    };
    struct Transparent {
        Renderer* renderer;
        std::size_t subMesh;
        float distance;
    };

    Lighting GatherLighting(const View& view);
    void FindWater(const View& view, Lighting& lighting);
    void RenderReflection(const View& main, const Lighting& lighting, int qualityLevel, int width,
                          int height);
    void DrawPass(const View& view, const Lighting& lighting, bool reflectionPass);
    void BeginSurfaceProgram(const Program& p, const View& view, const Lighting& lighting);
    void DrawRendererOpaque(Renderer& r, const View& view, const Lighting& lighting);
    void DrawSubMesh(const GpuMesh& gpu, const Mesh& mesh, std::size_t subMesh,
                     const Material& material, const Mat4& model, const View& view,
                     const Lighting& lighting);
    const GpuMesh* SkinnedMesh(SkinnedMeshRenderer& r);
    void DrawSky(const View& view, const Lighting& lighting);
    void DrawWater(Renderer& r, std::size_t subMesh, const View& view, const Lighting& lighting);
    void DrawParticles(ParticleSystem& ps, const View& view, const Lighting& lighting);
    void DrawOverlay(const Color& color);
    void DrawFlare(const View& view, const Lighting& lighting);
    // Over the whole view, ignoring and keeping depth; the program and blending are set.
    void DrawFullScreenTriangle();
    void SetBlend(bool on);

    Program surface_, sky_, water_, particle_, overlay_, flare_;
    Resources resources_;
    RenderTarget reflection_;
    bool reflectionValid_ = false;
    float waterHeight_ = 0;
    Renderer* reflectedWater_ = nullptr;
    int viewportWidth_ = 1, viewportHeight_ = 1;
    float time_ = 0;
    const Camera* camera_ = nullptr;
    int drawCalls_ = 0;
    const Program* current_ = nullptr;

    GLuint particleVao_ = 0, particleVbo_ = 0, particleIbo_ = 0;
    std::size_t particleCapacity_ = 0;  // quads the index buffer holds

    // Scratch kept across frames so a frame allocates nothing once warmed up.
    std::vector<Transparent> transparent_;
    std::vector<Vertex> skinnedVertices_;
    std::vector<Mat4> skinMatrices_;
    std::vector<Vertex> particleVertices_;
    std::vector<std::pair<float, std::uint32_t>> particleOrder_;
};

}  // namespace dinosim::gl
