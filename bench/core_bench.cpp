// Cost of the frame loop itself: one frame with N live components that each do a trivial step.
#include <benchmark/benchmark.h>

#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"

namespace dinosim {
namespace {

class Ticker : public Component {
public:
    int steps = 0;
    void FixedUpdate() override { ++steps; }
    void Update() override { ++steps; }
};

void BM_FrameWithLiveComponents(benchmark::State& state) {
    Engine engine;
    for (int i = 0; i < state.range(0); ++i) {
        engine.activeScene().CreateNode("n").AddComponent<Ticker>();
    }
    for (auto _ : state) engine.RunFrame(0.02);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameWithLiveComponents)->Arg(10)->Arg(1000)->Arg(10000);

}  // namespace
}  // namespace dinosim
