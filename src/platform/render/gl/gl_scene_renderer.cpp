/*
 * Draws one frame of the scene into a render target. Render builds the view from the camera,
 * gathers sun, ambient and fog, and lets FindWater replace the fog when the camera is below a
 * surface; then comes an optional mirrored pass into reflection_, the main pass, the sun's flare
 * and the underwater tint. DrawPass serves both passes: opaque surfaces first, sky next,
 * transparent ones last from far to near. current_ remembers the program in use, so code that
 * switches program must update it. camera_ and the viewport size carry frame state between the
 * steps.
 */
#include "platform/render/gl/gl_scene_renderer.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/node.h"
#include "platform/math/vectors.h"
#include "platform/render/camera.h"
#include "platform/render/gl/gl_shaders.h"
#include "platform/render/lens_flare.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_registry.h"
#include "platform/render/render_settings.h"
#include "platform/render/skinned_mesh_renderer.h"

namespace dinosim::gl {

namespace {

Vec3 Rgb(const Color& c) {
    return {c.r, c.g, c.b};
}
Vec4 Rgba(const Color& c) {
    return {c.r, c.g, c.b, c.a};
}

float FogModeCode(const RenderSettings& s) {
    if (!s.fog) return 0;
    switch (s.fogMode) {
        case FogMode::Linear:
            return 1;
        case FogMode::Exponential:
            return 2;
        case FogMode::ExponentialSquared:
            return 3;
    }
    return 0;
}

// The sun named in the settings wins while it is active and enabled; otherwise the first
// directional light in the registry serves, and with none the caller gets nullptr.
Light* FindSun() {
    Light* chosen = RenderSettings::Current().sun.Get();
    if (chosen && chosen->IsActiveAndEnabled()) return chosen;
    for (Light* l : RenderRegistry::Instance().lights()) {
        if (l->type == LightType::Directional) return l;
    }
    return nullptr;
}

// The view of `camera`; with `mirrorHeight` the view reflected in the plane y = height.
void MakeView(const Camera& camera, const float* mirrorHeight, Mat4& view, Vec3& cameraPos) {
    view = camera.ViewMatrix();
    cameraPos = camera.GetNode().position();
    if (mirrorHeight) {
        const float h = *mirrorHeight;
        // Read right to left: move the plane to 0, flip y, move back. With h = 10 a point at y =
        // 13 becomes 3, then -3, then 7.
        const Mat4 mirror = glm::translate(Mat4(1), Vec3(0, h, 0)) *
                            glm::scale(Mat4(1), Vec3(1, -1, 1)) *
                            glm::translate(Mat4(1), Vec3(0, -h, 0));
        // The mirror stands to the right of the view matrix, so world points are flipped first and
        // then seen by the unchanged camera. This turns triangle winding around, which DrawPass
        // makes up for through view.mirrored.
        view = view * mirror;
        cameraPos.y = 2 * h - cameraPos.y;
    }
}

}  // namespace

SceneRenderer::~SceneRenderer() {
    if (particleIbo_) glDeleteBuffers(1, &particleIbo_);
    if (particleVbo_) glDeleteBuffers(1, &particleVbo_);
    if (particleVao_) glDeleteVertexArrays(1, &particleVao_);
}

bool SceneRenderer::Init(std::string& error) {
    namespace s = shaders;
    if (!surface_.Build("surface", s::kSurfaceVertex, s::kSurfaceFragment, error) ||
        !sky_.Build("sky", s::kSkyVertex, s::kSkyFragment, error) ||
        !water_.Build("water", s::kWaterVertex, s::kWaterFragment, error) ||
        !particle_.Build("particle", s::kParticleVertex, s::kParticleFragment, error) ||
        !overlay_.Build("overlay", s::kOverlayVertex, s::kOverlayFragment, error) ||
        !flare_.Build("flare", s::kOverlayVertex, s::kFlareFragment, error)) {
        return false;
    }
    glGenVertexArrays(1, &particleVao_);
    glGenBuffers(1, &particleVbo_);
    glGenBuffers(1, &particleIbo_);
    // Particles use the Vertex layout but leave slot 1, the normal, disabled. The index buffer is
    // bound while the vertex array is, so the array remembers it and DrawParticles can fill it
    // without binding it by name.
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(Vertex, position));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(Vertex, uv));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(Vertex, color));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, particleIbo_);
    glBindVertexArray(0);
    return true;
}

// --- the frame ---------------------------------------------------------------------------

int SceneRenderer::Render(const Camera* camera, RenderTarget& target, float time,
                          int qualityLevel) {
    drawCalls_ = 0;
    time_ = time;
    camera_ = camera;
    // Runs before any lookup, so no pointer fetched during this frame is released by it.
    resources_.Sweep();
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer());
    glViewport(0, 0, target.width(), target.height());
    viewportWidth_ = target.width();
    viewportHeight_ = target.height();
    glDepthMask(GL_TRUE);
    if (!camera) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return 0;
    }

    const float aspect = static_cast<float>(target.width()) / std::max(1, target.height());
    View view;
    MakeView(*camera, nullptr, view.view, view.cameraPos);
    view.proj = camera->ProjectionMatrix(aspect);
    view.viewProj = view.proj * view.view;
    view.frustum = Frustum::FromViewProjection(view.viewProj);
    // GLM indexes column first, so these pick out rows of the view matrix; the rows of its
    // rotation part are the camera's axes in world space.
    view.right = Vec3(view.view[0][0], view.view[1][0], view.view[2][0]);
    view.up = Vec3(view.view[0][1], view.view[1][1], view.view[2][1]);
    view.forward = Vec3(view.view[0][2], view.view[1][2], view.view[2][2]);

    Lighting lighting = GatherLighting(view);
    // Has to follow GatherLighting, since under water it overwrites the fog set there, and come
    // before the reflection, which needs reflectedWater_ and waterHeight_.
    FindWater(view, lighting);
    reflectionValid_ = false;
    if (reflectedWater_ && !lighting.underwater) {
        RenderReflection(view, lighting, qualityLevel, target.width(), target.height());
        // The reflection pass moves the framebuffer, the viewport and the viewport members to its
        // own target; even when it gives up early, Resize may have unbound the framebuffer, so all
        // of it is set again.
        glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer());
        glViewport(0, 0, target.width(), target.height());
        viewportWidth_ = target.width();
        viewportHeight_ = target.height();
    }

    Color clear = camera->backgroundColor;
    // Each later choice overrides the earlier: background, then horizon, then underwater colour.
    // The horizon still shows when Skybox is chosen with no skybox material, as DrawSky then draws
    // nothing.
    if (camera->clearFlags == CameraClear::Skybox) clear = lighting.skyHorizon;
    if (lighting.underwater) clear = lighting.underwaterColor;
    glClearColor(clear.r, clear.g, clear.b, 1);
    glDepthMask(GL_TRUE);
    glClear((camera->clearFlags == CameraClear::DepthOnly ? 0 : GL_COLOR_BUFFER_BIT) |
            GL_DEPTH_BUFFER_BIT);

    DrawPass(view, lighting, false);
    DrawFlare(view, lighting);
    if (lighting.underwater)
        DrawOverlay({lighting.underwaterColor.r, lighting.underwaterColor.g,
                     lighting.underwaterColor.b, 0.25f});
    glBindVertexArray(0);
    glUseProgram(0);
    current_ = nullptr;
    return drawCalls_;
}

SceneRenderer::Lighting SceneRenderer::GatherLighting(const View&) {
    const RenderSettings& settings = RenderSettings::Current();
    Lighting l;
    if (Light* sun = FindSun()) {
        // sunDir points the way the light travels, from the sun into the scene; DrawFlare steps
        // against it to find the sun.
        l.sunDir = Normalized(sun->direction());
        l.sunColor = Rgb(sun->color) * std::max(sun->intensity, 0.0f);
        if (sun->cookie) {
            // Two axes across the light's direction, one cookie tile per cookieSize metres.
            const Node& node = sun->GetNode();
            // A cookieSize of 10 gives axes of length 0.1, so a dot product with a point 25 units
            // along one yields 2.5 tiles. The lower bound of 0.01 keeps a size of 0 from dividing
            // by zero.
            const float scale = 1.0f / std::max(sun->cookieSize, 0.01f);
            l.cookie = resources_.TextureFor(sun->cookie);
            l.cookieU = Vec4(node.right() * scale, 1);
            l.cookieV = node.up() * scale;
        }
        const LensFlare* flare = sun->GetNode().GetComponent<LensFlare>();
        const FlareLayer* layer = camera_ ? camera_->GetNode().GetComponent<FlareLayer>() : nullptr;
        // A flare needs both sides: a LensFlare on the sun's node and a FlareLayer on the
        // camera's, each active and enabled. This reads camera_, so Render sets that first.
        if (flare && flare->IsActiveAndEnabled() && layer && layer->IsActiveAndEnabled()) {
            l.flare = Vec4(Rgb(flare->color), std::max(flare->brightness, 0.0f));
        }
    }
    l.ambient = Rgb(settings.ambientLight) * std::max(settings.ambientIntensity, 0.0f);
    l.fogColor = Rgba(settings.fogColor);
    l.fogParams = {FogModeCode(settings), settings.fogDensity, settings.fogStartDistance,
                   settings.fogEndDistance};
    l.skyHorizon = settings.skybox
                       ? settings.skybox->GetColor("_HorizonColor", {0.75f, 0.85f, 0.95f, 1})
                       : settings.fogColor;
    return l;
}

void SceneRenderer::FindWater(const View& view, Lighting& lighting) {
    // Without a water component's word, the camera is under water when it is below the top of
    // a water surface and above its area; every water renderer counts, seen or not (looking
    // down, the surface is behind).
    reflectedWater_ = nullptr;
    const UnderwaterView says = RenderSettings::Current().underwater;
    for (Renderer* r : RenderRegistry::Instance().renderers()) {
        const Material* m = r->material();
        if (!m || m->shader != ShaderKind::Water) continue;
        const Bounds b = r->worldBounds();
        if (b.IsEmpty()) continue;
        const float top = b.max().y;
        const Vec3 p = view.cameraPos;
        const bool over =
            p.x >= b.min().x && p.x <= b.max().x && p.z >= b.min().z && p.z <= b.max().z;
        // Auto decides by position: with the top at 5, a camera at y = 3 inside the x and z range
        // is below. With any other setting the position does not matter, and just Below counts as
        // under water.
        const bool below =
            says == UnderwaterView::Auto ? over && p.y < top : says == UnderwaterView::Below;
        // The first water that qualifies sets the colour and fog; the loop goes on because the
        // reflecting surface may come later.
        if (below && !lighting.underwater) {
            lighting.underwater = true;
            lighting.underwaterColor = m->GetColor("_UnderwaterColor", {0.1f, 0.3f, 0.35f, 1});
            const float density = m->GetFloat("_UnderwaterFogDensity", 0.08f);
            lighting.fogColor = Rgba(lighting.underwaterColor);
            lighting.fogParams = {3, density, 0, 0};
        }
        // One surface gets a rendered reflection per frame, the first visible one in registry
        // order; the others fall back to the flat mode in DrawWater.
        if (!reflectedWater_ && r->isVisible()) {
            reflectedWater_ = r;
            waterHeight_ = top;
        }
    }
}

void SceneRenderer::RenderReflection(const View& main, const Lighting& lighting, int quality,
                                     int width, int height) {
    // A water material that names its reflection size (square, in pixels; 0 for none) decides;
    // otherwise the quality level does: none, half or full resolution.
    const Material* water = reflectedWater_->material();
    if (water && water->HasProperty("_ReflectionSize")) {
        const int size = static_cast<int>(water->GetFloat("_ReflectionSize"));
        if (size <= 0) return;
        width = height = size;
    } else {
        if (quality <= 0) return;
        // For a 1920 by 1080 target, level 1 renders at 960 by 540 and level 2 or above at full
        // size.
        const int divisor = quality >= 2 ? 1 : 2;
        width /= divisor;
        height /= divisor;
    }
    if (!reflection_.Resize(width, height)) return;
    // The copy keeps the main projection, even for a square target, so a mirrored point lands at
    // the same relative screen position in both images. Its forward axis is also left alone:
    // DrawParticles is what reads it, and this pass has no particles.
    View view = main;
    MakeView(*camera_, &waterHeight_, view.view, view.cameraPos);
    view.viewProj = view.proj * view.view;
    view.frustum = Frustum::FromViewProjection(view.viewProj);
    view.mirrored = true;
    // Keep only what lies above the surface (a little below it, so shores meet the water).
    view.clipPlane = {0, 1, 0, -(waterHeight_ - 0.05f)};
    view.right = Vec3(view.view[0][0], view.view[1][0], view.view[2][0]);
    view.up = Vec3(view.view[0][1], view.view[1][1], view.view[2][1]);

    glBindFramebuffer(GL_FRAMEBUFFER, reflection_.framebuffer());
    glViewport(0, 0, reflection_.width(), reflection_.height());
    viewportWidth_ = reflection_.width();
    viewportHeight_ = reflection_.height();
    glClearColor(lighting.skyHorizon.r, lighting.skyHorizon.g, lighting.skyHorizon.b, 1);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    DrawPass(view, lighting, true);
    // Set after the pass, so DrawWater cannot sample the target while it is being drawn into.
    reflectionValid_ = true;
}

void SceneRenderer::DrawPass(const View& view, const Lighting& lighting, bool reflectionPass) {
    glEnable(GL_DEPTH_TEST);
    // Equal depth passes because the sky lies at the far plane, where the cleared depth already
    // is; a strict less-than test would reject it.
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Our triangles wind clockwise seen from the front; a mirror flips that.
    glFrontFace(view.mirrored ? GL_CCW : GL_CW);
    SetBlend(false);
    glDepthMask(GL_TRUE);
    // Forces BeginSurfaceProgram to send its uniforms again, as this pass may have a different
    // view from the last.
    current_ = nullptr;

    const Camera* camera = camera_;
    transparent_.clear();
    for (Renderer* r : RenderRegistry::Instance().renderers()) {
        // isVisible is about the main camera's view, so the reflection pass does its own layer and
        // frustum tests; something out of sight may still show in the water.
        if (reflectionPass) {
            if (!camera || !camera->cullingMask.Contains(r->GetNode().layer())) continue;
            if (dynamic_cast<ParticleSystem*>(r)) continue;
            if (!view.frustum.Intersects(r->worldBounds())) continue;
        } else if (!r->isVisible()) {
            continue;
        }
        const float distance = glm::distance(view.cameraPos, r->worldBounds().center);
        if (auto* ps = dynamic_cast<ParticleSystem*>(r)) {
            transparent_.push_back({ps, 0, distance});
            continue;
        }
        for (std::size_t i = 0; i < r->materials.size(); ++i) {
            const Material* m = r->materials[i].get();
            if (!m || !m->IsTransparent()) continue;
            if (reflectionPass && m->shader == ShaderKind::Water) continue;
            transparent_.push_back({r, i, distance});
        }
        DrawRendererOpaque(*r, view, lighting);
    }

    // After the opaque draws, so the depth test drops sky pixels behind them, and before the
    // transparent ones, which blend over it.
    if (camera && camera->clearFlags == CameraClear::Skybox && !lighting.underwater) {
        DrawSky(view, lighting);
    }

    // Blending depends on order, so the farthest goes first: distances 4, 12 and 7 are drawn as
    // 12, 7, 4.
    std::sort(transparent_.begin(), transparent_.end(),
              [](const Transparent& a, const Transparent& b) { return a.distance > b.distance; });
    SetBlend(true);
    // Transparent surfaces are still hidden by opaque ones but do not write depth, so they cannot
    // hide each other.
    glDepthMask(GL_FALSE);
    for (const Transparent& t : transparent_) {
        if (auto* ps = dynamic_cast<ParticleSystem*>(t.renderer)) {
            DrawParticles(*ps, view, lighting);
            continue;
        }
        const Material& m = *t.renderer->materials[t.subMesh];
        if (m.shader == ShaderKind::Water) {
            DrawWater(*t.renderer, t.subMesh, view, lighting);
            continue;
        }
        const Mesh* mesh = nullptr;
        const GpuMesh* gpu = nullptr;
        // Stays the identity for skinned meshes, whose vertices SkinnedMesh has already put in
        // world space.
        Mat4 model(1);
        if (auto* mr = dynamic_cast<MeshRenderer*>(t.renderer)) {
            gpu = resources_.MeshFor(mr->mesh);
            mesh = mr->mesh.get();
            model = mr->GetNode().localToWorldMatrix();
        } else if (auto* sr = dynamic_cast<SkinnedMeshRenderer*>(t.renderer)) {
            gpu = SkinnedMesh(*sr);
            mesh = sr->mesh.get();
        }
        if (gpu && mesh) DrawSubMesh(*gpu, *mesh, t.subMesh, m, model, view, lighting);
    }
    glDepthMask(GL_TRUE);
    SetBlend(false);
}

// --- surfaces ----------------------------------------------------------------------------

void SceneRenderer::BeginSurfaceProgram(const Program& p, const View& view,
                                        const Lighting& lighting) {
    // Per-view values are sent once while the surface program stays current. The sky, water and
    // particle draws set current_ to their own program, which brings the next surface draw back
    // through here.
    if (current_ == &p) return;
    current_ = &p;
    p.Use();
    p.Set(U::ViewProj, view.viewProj);
    p.Set(U::CameraPos, view.cameraPos);
    p.Set(U::SunDir, lighting.sunDir);
    p.Set(U::SunColor, lighting.sunColor);
    p.Set(U::Ambient, lighting.ambient);
    p.Set(U::FogColor, lighting.fogColor);
    p.Set(U::FogParams, lighting.fogParams);
    p.Set(U::ClipPlane, view.clipPlane);
    p.Set(U::MainTex, 0);
    p.Set(U::Time, time_);
    // The reflection pass mirrors the world, not the light: its cookie would be misplaced.
    const bool cookie = lighting.cookie != 0 && !view.mirrored;
    p.Set(U::CookieU, cookie ? lighting.cookieU : Vec4(0));
    p.Set(U::CookieV, lighting.cookieV);
    p.Set(U::Cookie, 2);
    // Unit 2 holds the cookie or plain white. Unit 0 is made active again afterwards because
    // TextureFor binds to whichever unit is active.
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, cookie ? lighting.cookie : resources_.whiteTexture());
    glActiveTexture(GL_TEXTURE0);
}

void SceneRenderer::DrawRendererOpaque(Renderer& r, const View& view, const Lighting& lighting) {
    bool anyOpaque = false;
    for (const auto& m : r.materials) anyOpaque |= m && !m->IsTransparent();
    if (!anyOpaque) return;
    if (auto* mr = dynamic_cast<MeshRenderer*>(&r)) {
        const GpuMesh* gpu = resources_.MeshFor(mr->mesh);
        if (!gpu) return;
        const Mat4 model = mr->GetNode().localToWorldMatrix();
        for (std::size_t i = 0; i < r.materials.size(); ++i) {
            const Material* m = r.materials[i].get();
            if (m && !m->IsTransparent()) {
                DrawSubMesh(*gpu, *mr->mesh, i, *m, model, view, lighting);
            }
        }
    } else if (auto* sr = dynamic_cast<SkinnedMeshRenderer*>(&r)) {
        const GpuMesh* gpu = SkinnedMesh(*sr);
        if (!gpu) return;
        for (std::size_t i = 0; i < r.materials.size(); ++i) {
            const Material* m = r.materials[i].get();
            if (m && !m->IsTransparent()) {
                DrawSubMesh(*gpu, *sr->mesh, i, *m, Mat4(1), view, lighting);
            }
        }
    }
}

void SceneRenderer::DrawSubMesh(const GpuMesh& gpu, const Mesh& mesh, std::size_t subMesh,
                                const Material& m, const Mat4& model, const View& view,
                                const Lighting& lighting) {
    // Material i goes with sub-mesh i; materials beyond the last sub-mesh draw nothing.
    if (subMesh >= mesh.subMeshCount()) return;
    const SubMesh sm = mesh.GetSubMesh(subMesh);
    if (sm.indexCount == 0) return;
    BeginSurfaceProgram(surface_, view, lighting);
    surface_.Set(U::Model, model);
    // The inverse transpose keeps normals at right angles to the surface under uneven scale: a
    // scale of (2, 1, 1) multiplies a normal's x by 0.5. It needs an invertible model matrix.
    surface_.SetMat3(U::NormalMatrix, glm::transpose(glm::inverse(model)));
    surface_.Set(U::Color, m.color);
    surface_.Set(U::TexTransform, Vec4(m.textureScale, m.textureOffset));
    const bool lit = m.shader == ShaderKind::Lit || m.shader == ShaderKind::Terrain;
    surface_.Set(U::Lighting, lit ? 1 : 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, resources_.TextureFor(m.mainTexture));
    glBindVertexArray(gpu.vao);
    // The last argument is a byte offset into the index buffer: indexStart 300 with 4-byte indices
    // gives 1200.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(sm.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(std::uintptr_t(sm.indexStart) * 4));
    ++drawCalls_;
}

// Skins on the CPU into skinnedVertices_, which all skinned renderers share, and uploads it before
// returning, so the next call may overwrite it. Runs again for each queued transparent sub-mesh as
// well as for the opaque part.
const GpuMesh* SceneRenderer::SkinnedMesh(SkinnedMeshRenderer& r) {
    const Mesh* mesh = r.mesh.get();
    if (!mesh || mesh->positions.empty()) return nullptr;
    if (!mesh->Validate().empty()) return resources_.MeshFor(r.mesh);  // logs the problem
    const std::size_t n = mesh->vertexCount();
    skinnedVertices_.resize(n);
    r.ComputeSkinMatrices(skinMatrices_);
    const bool skinned = !mesh->boneWeights.empty() && !skinMatrices_.empty();
    const Mat4 rigid = r.GetNode().localToWorldMatrix();
    for (std::size_t i = 0; i < n; ++i) {
        Mat4 m = rigid;
        if (skinned) {
            const BoneWeights& w = mesh->boneWeights[i];
            m = Mat4(0);
            for (int k = 0; k < 4; ++k) {
                // Blends the bone matrices by weight, such as 0.75 of one and 0.25 of another.
                // Slots with weight 0 are skipped, so their bone index is not read. Nothing here
                // normalises the weights; a sum other than 1 would scale the position.
                if (w.weights[k] > 0) m += skinMatrices_[w.bones[k]] * w.weights[k];
            }
        }
        Vertex& v = skinnedVertices_[i];
        v.position = Vec3(m * Vec4(mesh->positions[i], 1));
        const Vec3 normal = mesh->normals.empty() ? Vec3(0, 1, 0) : mesh->normals[i];
        v.normal = glm::mat3(m) * normal;
        v.uv = mesh->uvs.empty() ? Vec2(0) : mesh->uvs[i];
        const Color c = mesh->colors.empty() ? Color{} : mesh->colors[i];
        v.color = Rgba(c);
    }
    return resources_.SkinnedFor(r.GetHandle(), *mesh, skinnedVertices_);
}

// --- sky, water, particles, overlay --------------------------------------------------------

void SceneRenderer::DrawSky(const View& view, const Lighting& lighting) {
    const Material* sky = RenderSettings::Current().skybox.get();
    if (!sky) return;
    current_ = &sky_;
    sky_.Use();
    sky_.Set(U::InvViewProj, glm::inverse(view.viewProj));
    sky_.Set(U::CameraPos, view.cameraPos);
    sky_.Set(U::SunDir, lighting.sunDir);
    sky_.Set(U::SkyTop, sky->GetColor("_TopColor", {0.25f, 0.45f, 0.85f, 1}));
    sky_.Set(U::SkyHorizon, sky->GetColor("_HorizonColor", {0.75f, 0.85f, 0.95f, 1}));
    sky_.Set(U::SkyGround, sky->GetColor("_GroundColor", {0.35f, 0.33f, 0.30f, 1}));
    const Color sun = sky->GetColor("_SunColor", {1, 0.95f, 0.8f, 1});
    const float sunSize = lighting.sunColor == Vec3(0) ? 0.0f : sky->GetFloat("_SunSize", 0.04f);
    sky_.Set(U::SkySun, Vec4(sun.r, sun.g, sun.b, sunSize));
    sky_.Set(U::Exposure, sky->GetFloat("_Exposure", 1.0f));
    const Color tint = sky->GetColor("_SkyTint", {1, 1, 1, 1});
    sky_.Set(U::SkyTint, Vec3(tint.r, tint.g, tint.b));
    sky_.Set(U::SkyFog, Vec3(sky->GetFloat("_FogFill", 0.0f), sky->GetFloat("_FogHeight", 0.2f),
                             std::max(sky->GetFloat("_FogSmoothness", 0.01f), 1e-4f)));
    sky_.Set(U::FogColor, lighting.fogColor);
    // Behind everything already drawn: at the far plane, depth untouched.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(resources_.emptyVao());
    // No attributes are enabled in this vertex array, so the shader has to place the three corners
    // from the vertex number.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++drawCalls_;
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
}

void SceneRenderer::DrawWater(Renderer& r, std::size_t subMesh, const View& view,
                              const Lighting& lighting) {
    auto* mr = dynamic_cast<MeshRenderer*>(&r);
    if (!mr) return;
    const GpuMesh* gpu = resources_.MeshFor(mr->mesh);
    if (!gpu || subMesh >= mr->mesh->subMeshCount()) return;
    const SubMesh sm = mr->mesh->GetSubMesh(subMesh);
    const Material& m = *r.materials[subMesh];
    current_ = &water_;
    water_.Use();
    water_.Set(U::Model, mr->GetNode().localToWorldMatrix());
    water_.Set(U::ViewProj, view.viewProj);
    water_.Set(U::CameraPos, view.cameraPos);
    water_.Set(U::SunDir, lighting.sunDir);
    water_.Set(U::SunColor, lighting.sunColor);
    water_.Set(U::Ambient, lighting.ambient);
    water_.Set(U::FogColor, lighting.fogColor);
    water_.Set(U::FogParams, lighting.fogParams);
    water_.Set(U::SkyHorizon, lighting.skyHorizon);
    water_.Set(U::Color, m.color);
    water_.Set(U::Time, time_);
    water_.Set(U::WaterParams,
               Vec4(m.GetFloat("_ReflectionStrength", 0.6f), m.GetFloat("_FresnelPower", 4.0f),
                    m.GetFloat("_WaveScale", 0.05f), m.GetFloat("_WaveSpeed", 1.0f)));
    water_.Set(U::Underwater, lighting.underwater ? Rgba(lighting.underwaterColor) : Vec4(0));
    // The reflection was rendered for one height, so other water surfaces do not sample it.
    const bool sampled = reflectionValid_ && &r == reflectedWater_;
    water_.Set(U::ReflectionMode, sampled ? 1 : 0);
    water_.Set(U::InvViewport, Vec2(1.0f / viewportWidth_, 1.0f / viewportHeight_));
    water_.Set(U::Reflection, 1);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, sampled ? reflection_.colorTexture() : resources_.whiteTexture());
    glActiveTexture(GL_TEXTURE0);
    // Seen from below as well as from above.
    glDisable(GL_CULL_FACE);
    glBindVertexArray(gpu->vao);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(sm.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(std::uintptr_t(sm.indexStart) * 4));
    ++drawCalls_;
    glEnable(GL_CULL_FACE);
}

void SceneRenderer::DrawParticles(ParticleSystem& ps, const View& view, const Lighting& lighting) {
    const auto& particles = ps.particles();
    if (particles.empty()) return;
    const Material* m = ps.material();
    const std::size_t count = particles.size();

    particleOrder_.clear();
    for (std::uint32_t i = 0; i < count; ++i) {
        // Depth along the view axis, not distance from the eye: the quads all lie parallel to the
        // camera plane, so this is the order in which they overlap.
        particleOrder_.emplace_back(glm::dot(particles[i].position - view.cameraPos, view.forward),
                                    i);
    }
    std::sort(particleOrder_.begin(), particleOrder_.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });

    particleVertices_.resize(count * 4);
    for (std::size_t q = 0; q < count; ++q) {
        const Particle& p = particles[particleOrder_[q].second];
        const float half = ps.CurrentSize(p) * 0.5f;
        const Vec4 color = Rgba(ps.CurrentColor(p));
        // The quad spans the camera's right and up axes, so it faces the view; a size of 2 reaches
        // 1 each way from the centre.
        const Vec3 r = view.right * half, u = view.up * half;
        Vertex* v = &particleVertices_[q * 4];
        v[0] = {p.position - r - u, Vec3(0), Vec2(0, 0), color};
        v[1] = {p.position - r + u, Vec3(0), Vec2(0, 1), color};
        v[2] = {p.position + r + u, Vec3(0), Vec2(1, 1), color};
        v[3] = {p.position + r - u, Vec3(0), Vec2(1, 0), color};
    }

    glBindVertexArray(particleVao_);
    if (count > particleCapacity_) {
        // Grows to at least double, so a slowly rising count does not rebuild the indices each
        // frame: from 100, a count of 120 gives 200 and a count of 500 gives 500.
        particleCapacity_ = std::max<std::size_t>(count, particleCapacity_ * 2);
        std::vector<std::uint32_t> indices;
        indices.reserve(particleCapacity_ * 6);
        for (std::uint32_t q = 0; q < particleCapacity_; ++q) {
            const std::uint32_t b = q * 4;
            // Two triangles over four corners: quad 2 starts at vertex 8 and uses 8, 9, 10 and 8,
            // 10, 11. The pattern depends on nothing but the quad number, so the buffer is kept
            // until it is too small.
            indices.insert(indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
        }
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * 4), indices.data(),
                     GL_STATIC_DRAW);
    }
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(particleVertices_.size() * sizeof(Vertex)),
                 particleVertices_.data(), GL_STREAM_DRAW);

    current_ = &particle_;
    particle_.Use();
    particle_.Set(U::ViewProj, view.viewProj);
    particle_.Set(U::CameraPos, view.cameraPos);
    particle_.Set(U::FogColor, lighting.fogColor);
    particle_.Set(U::FogParams, lighting.fogParams);
    particle_.Set(U::Color, m ? m->color : Color{});
    particle_.Set(U::MainTex, 0);
    const bool soft = !m || !m->mainTexture;
    // Soft edges apply to untextured particles; a material can turn them off with a _SoftEdge of
    // 0.5 or less, and a texture turns them off whatever the property says.
    particle_.Set(U::SoftEdge, soft && (!m || m->GetFloat("_SoftEdge", 1.0f) > 0.5f) ? 1.0f : 0.0f);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, resources_.TextureFor(m ? m->mainTexture : nullptr));
    glDisable(GL_CULL_FACE);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count * 6), GL_UNSIGNED_INT, nullptr);
    ++drawCalls_;
    glEnable(GL_CULL_FACE);
}

// Tints the finished picture: with alpha 0.25, a scene value of 0.8 under a colour of 0.2 ends as
// 0.05 + 0.6 = 0.65.
void SceneRenderer::DrawOverlay(const Color& color) {
    current_ = &overlay_;
    overlay_.Use();
    overlay_.Set(U::Color, color);
    SetBlend(true);
    DrawFullScreenTriangle();
    SetBlend(false);
}

void SceneRenderer::DrawFlare(const View& view, const Lighting& lighting) {
    if (lighting.flare.w <= 0 || lighting.underwater) return;
    // Where the sun stands in the view; behind the camera there is nothing to draw.
    const Vec4 clip = view.viewProj * Vec4(view.cameraPos - lighting.sunDir * 1000.0f, 1);
    if (clip.w <= 0) return;
    // Dividing by w gives -1 to 1 across the view; z is not used, so a sun beyond the far plane
    // still counts.
    const Vec2 ndc(clip.x / clip.w, clip.y / clip.w);
    current_ = &flare_;
    flare_.Use();
    flare_.Set(U::Color, Vec4(Vec3(lighting.flare), 1));
    flare_.Set(U::FlareParams,
               Vec4(ndc, float(viewportWidth_) / std::max(1, viewportHeight_), lighting.flare.w));
    flare_.Set(U::InvViewport, Vec2(1.0f / viewportWidth_, 1.0f / viewportHeight_));
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);  // light adds up
    DrawFullScreenTriangle();
    SetBlend(false);
}

// Expects the caller to have set the program and blending. Turns the depth test and culling off,
// which also stops depth writes, and leaves both on, as DrawPass and its helpers expect.
void SceneRenderer::DrawFullScreenTriangle() {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(resources_.emptyVao());
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++drawCalls_;
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
}

void SceneRenderer::SetBlend(bool on) {
    if (on) {
        glEnable(GL_BLEND);
        // Alpha has its own factors so an opaque target stays opaque: a source alpha of 0.25 over
        // 1 gives 0.25 + 0.75 = 1, where the colour factors would give 0.0625 + 0.75 = 0.8125.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glDisable(GL_BLEND);
    }
}

}  // namespace dinosim::gl
