#include "scenes/sandbox/sandbox_overlay_art.h"

#include <cmath>

#include "platform/render/texture.h"

namespace dinosim {

namespace {

constexpr int kSheet = 128;
constexpr int kQuadrant = kSheet / 2;

// Fills the pixels of one quadrant (origin at its lower left) for which `inside` holds.
template <class Shape>
void Paint(Texture2D& t, int qx, int qy, Color c, Shape inside) {
    for (int y = 0; y < kQuadrant; ++y) {
        for (int x = 0; x < kQuadrant; ++x) {
            const float u = (x + 0.5f) / kQuadrant * 2 - 1, v = (y + 0.5f) / kQuadrant * 2 - 1;
            if (inside(u, v)) t.SetPixel(qx * kQuadrant + x, qy * kQuadrant + y, c);
        }
    }
}

void FillRect(Texture2D& t, int x0, int y0, int w, int h, Color c) {
    for (int y = y0; y < y0 + h; ++y) {
        for (int x = x0; x < x0 + w; ++x) t.SetPixel(x, y, c);
    }
}

}  // namespace

std::shared_ptr<Texture2D> SandboxStatusIcons() {
    auto t = Texture2D::Create(kSheet, kSheet, {0, 0, 0, 0});
    t->SetName("Status icons");
    t->wrapMode = WrapMode::Clamp;  // the bar fill at the sheet's corner must not wrap round
    // Upper left: health, a red cross.
    Paint(*t, 0, 1, {0.9f, 0.15f, 0.15f, 1}, [](float u, float v) {
        return (std::abs(u) < 0.25f && std::abs(v) < 0.7f) ||
               (std::abs(v) < 0.25f && std::abs(u) < 0.7f);
    });
    // Upper right: food, a drumstick (a round end on a bone).
    Paint(*t, 1, 1, {0.65f, 0.35f, 0.15f, 1}, [](float u, float v) {
        return (u + 0.2f) * (u + 0.2f) + (v - 0.2f) * (v - 0.2f) < 0.3f ||
               (std::abs(u - v + 0.1f) < 0.15f && u > 0 && u < 0.7f);
    });
    // Lower right: water, a drop.
    Paint(*t, 1, 0, {0.2f, 0.6f, 1, 1}, [](float u, float v) {
        return (u * u + (v + 0.25f) * (v + 0.25f) < 0.3f) ||
               (v > -0.25f && v < 0.8f && std::abs(u) < 0.55f * (0.8f - v));
    });
    // Lower left: stamina, a lightning bolt.
    Paint(*t, 0, 0, {1, 0.85f, 0.1f, 1}, [](float u, float v) {
        return (v > 0 && v < 0.8f && u > -0.3f + v * 0.4f - 0.2f && u < 0.1f + v * 0.4f) ||
               (v <= 0 && v > -0.8f && u > -0.1f + v * 0.4f && u < 0.3f + v * 0.4f + 0.2f);
    });
    // The flat corner the bars are filled from (texture coordinates 0 to 0.1), a little larger
    // so that filtering at its edge still reads white.
    FillRect(*t, 0, 0, kSheet / 8, kSheet / 8, {1, 1, 1, 1});
    t->Apply();
    return t;
}

std::shared_ptr<Texture2D> SandboxHelpPicture() {
    constexpr int w = 512, h = 256;
    auto t = Texture2D::Create(w, h, {0.08f, 0.1f, 0.12f, 0.9f});
    t->SetName("Help");
    const Color key{0.85f, 0.85f, 0.8f, 1}, action{0.95f, 0.75f, 0.2f, 1};
    // Rows from the top: the number row is left out; letters where the game binds them.
    auto cap = [&](int col, int row, int width, Color c) {
        FillRect(*t, 20 + col * 34, h - 40 - row * 38, width * 34 - 6, 30, c);
    };
    cap(1, 1, 1, action);  // Q
    cap(2, 1, 1, key);     // W
    cap(3, 1, 1, action);  // E
    cap(4, 1, 1, action);  // R
    cap(7, 1, 1, action);  // Y
    cap(1, 2, 1, key);     // A
    cap(2, 2, 1, key);     // S
    cap(3, 2, 1, key);     // D
    cap(4, 2, 1, action);  // F
    cap(0, 3, 2, action);  // Shift
    cap(2, 3, 1, action);  // X
    cap(3, 3, 1, action);  // C
    cap(0, 4, 2, action);  // Ctrl
    cap(3, 4, 6, action);  // Space
    // The mouse: two buttons and the wheel.
    FillRect(*t, 400, 80, 70, 120, key);
    FillRect(*t, 400, 150, 34, 50, action);
    FillRect(*t, 436, 150, 34, 50, action);
    FillRect(*t, 430, 165, 10, 25, {0.3f, 0.3f, 0.3f, 1});
    t->Apply();
    return t;
}

}  // namespace dinosim
