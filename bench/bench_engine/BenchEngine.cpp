// Engine core frame costs: one scheduler tick for 10,000 nodes each running a
// move inside a repeat-forever sequence, and the transform walk of a draw
// (what visit computes) over the same tree.
#include <benchmark/benchmark.h>

#include "engine/actions/CompositeActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Clock.h"
#include "engine/base/Runtime.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"

namespace {

using namespace eng;

// The grid in buildScene is 100 columns wide, so this count fills 100 rows.
constexpr int kNodes = 10000;
constexpr float kFrame = 1.0f / 60.0f;

Scene* buildScene() {
    Scene* scene = Scene::create();
    Director::instance().runWithScene(scene);
    for (int i = 0; i < kNodes; ++i) {
        Node* n = Node::create();
        n->setContentSize({32, 32});
        n->setAnchorPoint({0.5f, 0.5f});
        // Node 250, for example, lands in column 50, row 2, at (500, 14).
        n->setPosition(static_cast<float>(i % 100) * 10.0f, static_cast<float>(i / 100) * 7.0f);
        // The two half-second moves cancel out, so a node is back at its start after each second
        // and positions stay bounded however many iterations run.
        n->runAction(RepeatForever::create(
            Sequence::create({MoveBy::create(0.5f, {20, 10}), MoveBy::create(0.5f, {-20, -10})})));
        scene->addChild(n);
    }
    AutoreleasePool::instance().drain();
    return scene;
}

void BM_UpdateFrame10kMovingNodes(benchmark::State& state) {
    // Must exist before buildScene uses the engine singletons. The library may call this function
    // several times while it settles the iteration count, and each call builds its own scene.
    Runtime runtime;
    buildScene();
    Scheduler& scheduler = Director::instance().getScheduler();
    for (auto _ : state) {
        // The step is fixed, not measured, so one full move cycle takes about 60 ticks on any
        // machine.
        scheduler.tick(kFrame);
    }
}
BENCHMARK(BM_UpdateFrame10kMovingNodes)->Unit(benchmark::kMillisecond);

// Depth-first; sink gathers a value from each node so that the matrix products have a used result.
void walk(const Node* node, const AffineTransform& parent, float& sink) {
    const AffineTransform world = parent * node->getNodeToParentTransform();
    sink += world.tx;
    for (const Node* child : node->getChildren()) walk(child, world, sink);
}

void BM_VisitTransforms10kNodes(benchmark::State& state) {
    Runtime runtime;
    Scene* scene = buildScene();
    Scheduler& scheduler = Director::instance().getScheduler();
    float sink = 0.0f;
    for (auto _ : state) {
        // Keeps the scheduler's cost out of the figure, leaving only the walk timed.
        state.PauseTiming();
        scheduler.tick(kFrame);  // every node moved: every transform is dirty
        state.ResumeTiming();
        walk(scene, AffineTransform::identity(), sink);
    }
    // Without this use of the sum, the optimiser could drop the walk.
    benchmark::DoNotOptimize(sink);
}
BENCHMARK(BM_VisitTransforms10kNodes)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
