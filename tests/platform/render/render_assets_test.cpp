// Render assets and the arithmetic behind culling: bounds, frustum, textures, meshes,
// materials and fog.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/log.h"
#include "platform/math/rotation.h"
#include "platform/render/bounds.h"
#include "platform/render/frustum.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/primitive_meshes.h"
#include "platform/render/render_settings.h"
#include "platform/render/texture.h"

namespace dinosim {
namespace {

TEST(Bounds, TransformedBoxHoldsEveryCorner) {
    const Bounds local = Bounds::FromMinMax({-1, -2, -0.5f}, {3, 2, 0.5f});
    const Mat4 m = glm::translate(Mat4(1), Vec3(5, 0, -2)) * glm::mat4_cast(Euler(20, 45, 10)) *
                   glm::scale(Mat4(1), Vec3(2, 1, 1));
    // The matrix scales first, then rotates, then translates. The box is off-centre, the scale
    // uneven and the rotation on three axes, so a mix-up of order or axes would leave some corner
    // outside.
    const Bounds world = TransformBounds(m, local);
    for (int i = 0; i < 8; ++i) {
        // The three bits of i pick min or max on each axis. For i = 5, binary 101, that is max x,
        // min y, max z.
        const Vec3 corner((i & 1) ? local.max().x : local.min().x,
                          (i & 2) ? local.max().y : local.min().y,
                          (i & 4) ? local.max().z : local.min().z);
        Bounds grown = world;
        // Corners can lie exactly on the faces of the box, so a small margin absorbs rounding.
        // Each pass grows a fresh copy, so the margin does not add up.
        grown.Expand(1e-4f);
        EXPECT_TRUE(grown.Contains(Vec3(m * Vec4(corner, 1)))) << "corner " << i;
    }
    // An empty box must stay empty; transforming it must not turn it into a real box somewhere.
    EXPECT_TRUE(TransformBounds(m, Bounds{}).IsEmpty());
}

TEST(Bounds, EncapsulateGrowsFromEmpty) {
    Bounds b;
    EXPECT_TRUE(b.IsEmpty());
    b.Encapsulate(Vec3(1, 2, 3));
    EXPECT_FALSE(b.IsEmpty());
    // A single point gives a box of size zero, which is not the same as an empty one.
    EXPECT_EQ(b.size(), Vec3(0));
    b.Encapsulate(Bounds::FromMinMax({-1, 0, 0}, {0, 0, 5}));
    EXPECT_EQ(b.min(), Vec3(-1, 0, 0));
    EXPECT_EQ(b.max(), Vec3(1, 2, 5));
}

TEST(Frustum, PlanesOfALeftHandedCamera) {
    // Looking along +Z from the origin, 90° vertical and horizontal field of view.
    const Mat4 proj = glm::perspectiveLH_NO(glm::radians(90.0f), 1.0f, 1.0f, 50.0f);
    // With no view matrix in the product, the camera is at the origin and the planes come out in
    // world space.
    const Frustum f = Frustum::FromViewProjection(proj);
    EXPECT_TRUE(f.Contains({0, 0, 10}));
    // At 90° the half-width equals the distance, so at z = 10 the side plane is at x = 10: 9.9 is
    // inside and 10.5 outside.
    EXPECT_TRUE(f.Contains({9.9f, -9.9f, 10}));
    EXPECT_FALSE(f.Contains({10.5f, 0, 10}));
    EXPECT_FALSE(f.Contains({0, 0, -10}));
    EXPECT_FALSE(f.Contains({0, 0, 0.5f}));  // before the near plane
    EXPECT_FALSE(f.Contains({0, 0, 51}));
    // The box spans x from 9.9 to 12.1. Its centre is outside the view, so testing the centre
    // alone would wrongly cull it.
    EXPECT_TRUE(f.Intersects(Bounds::FromCenterSize({11, 0, 10}, {2.2f, 1, 1})));  // pokes in
    EXPECT_FALSE(f.Intersects(Bounds{}));
}

TEST(Texture2D, PixelsSizesAndBadInput) {
    Texture2D t(4, 2, {0, 0, 1, 1});
    t.SetPixel(3, 1, {1, 0.5f, 0, 1});
    t.SetPixel(9, 9, {1, 1, 1, 1});  // ignored
    EXPECT_EQ(t.GetPixel(0, 0), (Color{0, 0, 1, 1}));
    // Channels are stored as bytes: 0.5 × 255 = 127.5 is rounded to 128, so the value read back is
    // not exactly 0.5.
    EXPECT_NEAR(t.GetPixel(3, 1).g, 128 / 255.0f, 1e-6f);
    // Reading outside the texture gives transparent black instead of failing, just as the write
    // outside it above had no effect.
    EXPECT_EQ(t.GetPixel(-1, 0), (Color{0, 0, 0, 0}));
    const auto before = t.version();
    t.Apply();
    EXPECT_GT(t.version(), before);

    ScopedLogCapture log;
    // One RGBA pixel needs 4 bytes and the 4×2 texture needs 32, so three bytes are wrong for both
    // calls below.
    const std::vector<std::uint8_t> three(3, 0);
    EXPECT_EQ(Texture2D::FromPixels(1, 1, three, "skin"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "skin"));
    EXPECT_FALSE(t.SetPixels32(three));
    // Each side is clamped to a valid range instead of being refused: 0 becomes 1 and 100000
    // becomes kMaxSize.
    Texture2D huge(0, 100000);
    EXPECT_EQ(huge.width(), 1);
    EXPECT_EQ(huge.height(), Texture2D::kMaxSize);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "out of range"));
}

TEST(Texture2D, APaintedTextureIsPaintedOnceWhenItsPixelsAreFirstUsed) {
    int paints = 0;
    // Counts its own calls, which is how the test tells a single paint from several. The 8 bytes
    // are the two RGBA pixels of a 2×1 texture.
    auto painter = [&paints] {
        ++paints;
        return std::vector<std::uint8_t>{10, 20, 30, 255, 40, 50, 60, 255};
    };
    // Every way in to the pixels paints first, so a write is never lost under a later paint.
    using Use = void (*)(Texture2D&);
    const Use uses[] = {
        [](Texture2D& t) { (void)t.pixels(); },
        [](Texture2D& t) { (void)t.GetPixel(1, 0); },
        [](Texture2D& t) {
            // Writes pixel 0, while the check in the loop reads pixel 1. The painted colour is
            // found there only if the painter ran as well as the write.
            t.SetPixel(0, 0, {1, 1, 1, 1});
        },
        [](Texture2D& t) { (void)t.mutablePixels(); },
    };
    for (Use use : uses) {
        paints = 0;
        auto t = Texture2D::Painted(2, 1, "skin", painter);
        EXPECT_EQ(paints, 0);
        EXPECT_FALSE(t->painted());
        // The size is known from construction, so asking for it must not trigger the painter.
        EXPECT_EQ(t->width(), 2);
        use(*t);
        EXPECT_EQ(paints, 1);
        EXPECT_TRUE(t->painted());
        EXPECT_EQ(t->GetPixel(1, 0), (Color{40 / 255.0f, 50 / 255.0f, 60 / 255.0f, 1}));
        EXPECT_EQ(paints, 1);
    }

    ScopedLogCapture log;
    auto wrong = Texture2D::Painted(2, 2, "eyes", [] { return std::vector<std::uint8_t>(3); });
    // A 2×2 texture needs 16 bytes and the painter gave 3. The texture then falls back to opaque
    // white and logs an error with its name, so there are still pixels to use.
    EXPECT_EQ(wrong->pixels(), std::vector<std::uint8_t>(16, 255));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "'eyes'"));
}

TEST(Mesh, ValidateNamesTheProblem) {
    auto box = MakeBoxMesh();
    EXPECT_EQ(box->Validate(), "");
    // Each of the 6 faces has 4 corners of its own, since a corner shared between faces could not
    // hold three different normals.
    EXPECT_EQ(box->vertexCount(), 24u);
    EXPECT_EQ(box->bounds().size(), Vec3(1));

    const struct {
        const char* name;
        void (*spoil)(Mesh&);
        const char* fragment;
    } cases[] = {
        {"short normals", [](Mesh& m) { m.normals.pop_back(); }, "normals"},
        {"index past end", [](Mesh& m) { m.indices[0] = 999; }, "past the last vertex"},
        {"ragged indices", [](Mesh& m) { m.indices.pop_back(); }, "multiple of 3"},
        {"bone without bind pose",
         [](Mesh& m) {
             // The weights refer to bone 2 while the box has no bind poses.
             m.boneWeights.assign(m.vertexCount(), BoneWeights{{2, 0, 0, 0}, {1, 0, 0, 0}});
         },
         "no bind pose"},
    };
    for (const auto& c : cases) {
        // A new box for each case, so that one spoiled field cannot hide behind the damage of
        // another.
        auto mesh = MakeBoxMesh();
        c.spoil(*mesh);
        EXPECT_NE(mesh->Validate().find(c.fragment), std::string::npos) << c.name;
    }
}

TEST(Mesh, SubMeshesAndNormals) {
    Mesh m;
    m.positions = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}};
    m.indices = {0, 1, 2};
    // The three indices already present become submesh 0, so the new one starts at index 3.
    m.AddSubMesh({0, 2, 3});
    EXPECT_EQ(m.subMeshCount(), 2u);
    EXPECT_EQ(m.GetSubMesh(1).indexStart, 3u);
    // A submesh number out of range gives an empty submesh, which draws nothing, instead of an
    // error.
    EXPECT_EQ(m.GetSubMesh(5).indexCount, 0u);
    // The edges (0, 1, 0) and (1, 1, 0) have the cross product (0, 0, -1), which is the normal
    // expected here.
    m.RecalculateNormals();
    // Clockwise seen from -Z: the face looks towards -Z.
    EXPECT_NEAR(m.normals[0].z, -1, 1e-6f);
}

TEST(Material, NamedPropertiesWithFallbacks) {
    auto water = Material::Create(ShaderKind::Water, {0, 0.3f, 0.4f, 0.8f});
    EXPECT_TRUE(water->IsTransparent());
    // The property has not been set, so the caller's own fallback comes back.
    EXPECT_EQ(water->GetFloat("_WaveSpeed", 1.5f), 1.5f);
    water->SetFloat("_WaveSpeed", 2);
    // Setting a name again replaces its value, so 3 is read back and not 2.
    water->SetFloat("_WaveSpeed", 3);
    EXPECT_EQ(water->GetFloat("_WaveSpeed"), 3);
    water->SetColor("_UnderwaterColor", {0, 0, 1, 1});
    EXPECT_TRUE(water->HasProperty("_UnderwaterColor"));
    EXPECT_FALSE(water->HasProperty("_Nope"));

    auto copy = water->Clone();
    copy->SetFloat("_WaveSpeed", 9);
    // The clone has its own properties; if they were shared, the original would now read 9.
    EXPECT_EQ(water->GetFloat("_WaveSpeed"), 3);
    EXPECT_FALSE(Material(ShaderKind::Lit).IsTransparent());
}

TEST(RenderSettings, FogAmountByMode) {
    RenderSettings s;
    EXPECT_EQ(s.FogAmount(1000), 0);  // fog off
    s.fog = true;
    s.fogMode = FogMode::Linear;
    s.fogStartDistance = 10;
    s.fogEndDistance = 30;
    EXPECT_EQ(s.FogAmount(5), 0);
    // (20 - 10) / (30 - 10) = 0.5. Nearer than the start the amount is held at 0 and beyond the
    // end at 1.
    EXPECT_NEAR(s.FogAmount(20), 0.5f, 1e-6f);
    EXPECT_EQ(s.FogAmount(40), 1);
    s.fogMode = FogMode::Exponential;
    s.fogDensity = 0.1f;
    // Density × distance is 0.1 × 10 = 1. In the squared mode below it is (0.1 × 20)² = 4.
    EXPECT_NEAR(s.FogAmount(10), 1 - std::exp(-1.0f), 1e-6f);
    s.fogMode = FogMode::ExponentialSquared;
    EXPECT_NEAR(s.FogAmount(20), 1 - std::exp(-4.0f), 1e-6f);
}

}  // namespace
}  // namespace dinosim
