// Node tweens driven by the frame loop: they land exactly, freeze with the time scale, and stop
// quietly when their node dies.
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/tween/node_tweens.h"

namespace dinosim {
namespace {

TEST(NodeTweens, MoveLandsOnItsEndThroughTheFrameLoop) {
    Engine engine;
    Node& node = engine.activeScene().CreateNode("n");
    bool done = false;
    // Linear easing makes the midpoint predictable: 30 frames of 1/60 s are half of the 1 s move,
    // so x is 4 * 0.5 = 2.
    NodeTweens::Move(node, {4, 0, 0}, 1.0f).SetEase(Ease::Linear).OnComplete([&] { done = true; });
    for (int i = 0; i < 30; ++i) engine.RunFrame(1.0 / 60);
    EXPECT_NEAR(node.position().x, 2.0f, 1e-4);
    // Sixty steps of 1/60 s need not add up to exactly 1 in doubles, yet the move has to finish by
    // this last frame.
    for (int i = 0; i < 30; ++i) engine.RunFrame(1.0 / 60);
    EXPECT_TRUE(done);
    EXPECT_EQ(node.position(), Vec3(4, 0, 0));
}

TEST(NodeTweens, GameTimeTweensFreezeAtTimeScaleZeroButRealTimeOnesRun) {
    Engine engine;
    Node& game = engine.activeScene().CreateNode("game");
    Node& real = engine.activeScene().CreateNode("real");
    NodeTweens::Scale(game, 2.0f, 0.5f);
    NodeTweens::Scale(real, 2.0f, 0.5f).SetUpdate(true);
    engine.time().timeScale = 0;
    // One second of frames is twice the 0.5 s the tweens need, so the first one stays at 1 because
    // its clock stands still.
    for (int i = 0; i < 60; ++i) engine.RunFrame(1.0 / 60);
    EXPECT_EQ(game.localScale(), Vec3(1));
    EXPECT_EQ(real.localScale(), Vec3(2));
}

TEST(NodeTweens, StopWhenTheirNodeIsDestroyed) {
    Engine engine;
    Node& node = engine.activeScene().CreateNode("n");
    Tween tween = NodeTweens::ShakePosition(node, 1.0f, 0.5f);
    engine.RunFrame(1.0 / 60);
    node.Destroy();
    // Six frames make 0.1 s, too short for the shake to run out, so the handle goes inactive
    // because of the node.
    for (int i = 0; i < 5; ++i) engine.RunFrame(1.0 / 60);
    EXPECT_FALSE(tween.IsActive());
}

}  // namespace
}  // namespace dinosim
