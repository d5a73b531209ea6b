// Skeleton frame costs: 100 skeletons of 30 bones and 30 region slots playing
// a looping animation with rotate, translate and scale timelines (Bezier and
// linear segments). One iteration is one frame: update of the animation state,
// apply and world transforms of all 100; the second benchmark adds the draw
// submission of all 100 nodes through the renderer and the batch flush
// (headless GL on a small surface, so rasterisation stays out of the figure).
// Read the median of the repetitions.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/base/Runtime.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonJson.h"
#include "engine/skeleton/SkeletonNode.h"
#include "platform/gl/EglHeadlessContext.h"

namespace {

using namespace eng;

// The benchmark names and the 10 by 10 grid in the drawing benchmark both assume 100. The bone
// count must stay at 30 or more, because the update benchmark reads bones()[29].
constexpr int kSkeletons = 100;
constexpr int kBones = 30;
constexpr float kFrame = 1.0f / 60.0f;

// Appends pieces; keeps the generators free of temporary concatenations.
void add(std::string& out, std::initializer_list<std::string_view> pieces) {
    // The views often point into temporaries such as std::to_string results. Those live until the
    // caller's full expression ends, so copying them here is in time; storing the views would
    // leave them dangling.
    for (std::string_view p : pieces) out.append(p);
}

// Lays the regions out as 16 by 16 cells, sixteen to a row, on a 256 by 256 page: region 17 lands
// at x 16, y 16. Regions 0, 5, 10 and so on are marked rotated, so both orientations are
// exercised; being square, they still fill exactly one cell.
std::string atlasText() {
    std::string s = "\nbench.png\nsize: 256, 256\nformat: RGBA8888\nfilter: Linear, Linear\nrepeat: none\n";
    for (int i = 0; i < kBones; ++i) {
        add(s, {"r", std::to_string(i), "\n  rotate: ", i % 5 == 0 ? "true" : "false", "\n  xy: ",
                std::to_string(i % 16 * 16), ", ", std::to_string(i / 16 * 16),
                "\n  size: 16, 16\n  orig: 16, 16\n  offset: 0, 0\n  index: -1\n"});
    }
    return s;
}

// Bone list, parent links, slots and timelines refer to bones by name, so they take the name from
// here to stay in step.
std::string boneName(int i) {
    if (i == 0) return "root";
    std::string name = "b";
    name += std::to_string(i);
    return name;
}

// A tree: bone i hangs from bone (i - 1) / 2, the root's only child being b1.
std::string skeletonJson() {
    std::string bones = "{\"name\":\"root\"}";
    std::string slots, skin, timelines;
    for (int i = 1; i < kBones; ++i) {
        // The parent index is lower than i, so a parent is listed before its children. For i = 2
        // the division gives 0 and max lifts it to 1; b5 hangs from b2.
        int parent = i == 1 ? 0 : std::max(1, (i - 1) / 2);
        // Spreads the setup rotations over -20 to 19 degrees: b1 gets 7 - 20 = -13, b6 gets 42 %
        // 40 - 20 = -18.
        add(bones, {",{\"name\":\"", boneName(i), "\",\"parent\":\"", boneName(parent), "\",\"x\":12,\"rotation\":",
                    std::to_string(i * 7 % 40 - 20), "}"});
    }
    for (int i = 0; i < kBones; ++i) {
        std::string n = std::to_string(i);
        if (i) {
            slots += ",";
            skin += ",";
            timelines += ",";
        }
        // Slot, skin entry and atlas region are tied together by the number alone: s4 sits on b4
        // and shows r4, the region name atlasText writes.
        add(slots, {"{\"name\":\"s", n, "\",\"bone\":\"", boneName(i), "\",\"attachment\":\"r", n, "\"}"});
        add(skin, {"\"s", n, "\":{\"r", n, "\":{\"x\":6,\"width\":16,\"height\":16}}"});
        // The root gets timelines too. The first and last keys of each timeline are equal, so the
        // one-second loop closes without a jump.
        add(timelines,
            {"\"", boneName(i), "\":{\"rotate\":[{\"time\":0,\"angle\":0,\"curve\":[0.25,0,0.75,1]},",
             "{\"time\":0.5,\"angle\":25},{\"time\":1,\"angle\":0}],",
             "\"translate\":[{\"time\":0,\"x\":0,\"y\":0},{\"time\":0.5,\"x\":3,\"y\":-2,\"curve\":[0.5,0,0.5,1]},",
             "{\"time\":1,\"x\":0,\"y\":0}],",
             "\"scale\":[{\"time\":0,\"x\":1,\"y\":1},{\"time\":0.5,\"x\":1.1,\"y\":0.9},{\"time\":1,\"x\":1,\"y\":1}]}"});
    }
    std::string out;
    add(out, {"{\"skeleton\":{\"spine\":\"3.8.99\"},\"bones\":[", bones, "],\"slots\":[", slots,
              "],\"skins\":[{\"name\":\"default\",\"attachments\":{", skin,
              "}}],\"animations\":{\"run\":{\"bones\":{", timelines, "}}}}"});
    return out;
}

// Members are destroyed in reverse order, so the skeleton data goes before the atlas it was read
// with. Keep the atlas declared first.
struct Data {
    std::unique_ptr<Atlas> atlas;
    std::unique_ptr<SkeletonData> skeleton;
};

// A failure at either step leaves skeleton null, so callers need to test only that.
Data loadData() {
    Data d;
    d.atlas = Atlas::createFromText(atlasText(), "", "bench.atlas");
    if (!d.atlas) return d;
    SkeletonJson json(*d.atlas);
    d.skeleton = json.readText(skeletonJson(), "bench.json");
    return d;
}

void BM_Update100Skeletons(benchmark::State& state) {
    Data d = loadData();
    if (!d.skeleton) {
        state.SkipWithError("bench skeleton did not load");
        return;
    }
    // Shared by all the animation states, and declared before them so that it outlives them.
    AnimationStateData mixes(*d.skeleton);
    std::vector<std::unique_ptr<Skeleton>> skeletons;
    std::vector<std::unique_ptr<AnimationState>> states;
    for (int i = 0; i < kSkeletons; ++i) {
        skeletons.push_back(std::make_unique<Skeleton>(*d.skeleton));
        states.push_back(std::make_unique<AnimationState>(mixes));
        states.back()->setAnimation(0, "run", true);
        states.back()->update(i * 0.013f);  // spread the phases
    }
    for (auto _ : state) {
        for (int i = 0; i < kSkeletons; ++i) {
            // The order matters: advance the time, pose the bones from it, then derive world
            // transforms from that pose.
            states[i]->update(kFrame);
            states[i]->apply(*skeletons[i]);
            skeletons[i]->updateWorldTransform();
        }
        // Makes a result of the last bone count as used, so the optimiser can't drop the work.
        benchmark::DoNotOptimize(skeletons[7]->bones()[29].worldX);
    }
}
BENCHMARK(BM_Update100Skeletons)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_UpdateAndDraw100Skeletons(benchmark::State& state) {
    auto gl = EglHeadlessContext::create({.width = 64, .height = 64});
    if (!gl) {
        state.SkipWithError("no headless GL context");
        return;
    }
    Renderer renderer(*gl);
    if (!renderer.isReady()) {
        state.SkipWithError("renderer not ready");
        return;
    }
    std::vector<uint8_t> white(256 * 256 * 4, 255);
    Image* image = Image::createWithPixels(256, 256, white.data(), true);
    // The hook below captures a bare pointer, so this reference keeps the image alive until the
    // release at the end.
    image->retain();
    // Gives the atlas page a plain white texture of the size atlasText declares, instead of
    // reading bench.png. The second hook releases the reference the first one created.
    AtlasPageTextureHooks previous = setAtlasPageTextureHooks(
        {[image](AtlasPage& page) {
             Texture2D* texture = Texture2D::newWithImage(image);
             page.texture = texture;
             page.width = 256;
             page.height = 256;
             return texture != nullptr;
         },
         [](AtlasPage& page) {
             if (page.texture) static_cast<Texture2D*>(page.texture)->release();
         }});
    {
        // The data dies at the end of this block, while the hooks, renderer and GL context are
        // still in place.
        Data d = loadData();
        if (!d.skeleton) {
            state.SkipWithError("bench skeleton did not load");
            return;
        }
        std::vector<SkeletonNode*> nodes;
        for (int i = 0; i < kSkeletons; ++i) {
            SkeletonNode* node = SkeletonNode::createWithData(*d.skeleton);
            node->retain();
            // Ten to a row, 6 units apart: node 37 sits at (42, 18), and the last at (54, 54),
            // within the 64 by 64 view.
            node->setPosition(static_cast<float>(i % 10) * 6.0f, static_cast<float>(i / 10) * 6.0f);
            node->setScale(0.1f);
            node->state().setAnimation(0, "run", true);
            node->update(i * 0.013f);
            nodes.push_back(node);
        }
        AutoreleasePool::instance().drain();  // the nodes live on our references
        renderer.setViewport(0, 0, 64, 64);
        renderer.setProjection(Renderer::orthographic(Rect(0, 0, 64, 64)));
        int drawCalls = 0;
        for (auto _ : state) {
            renderer.beginFrame();
            for (SkeletonNode* node : nodes) node->update(kFrame);
            for (SkeletonNode* node : nodes) node->visit(renderer, AffineTransform::identity());
            renderer.endFrame();
            // Read after endFrame, so the counter reports the last completed frame.
            drawCalls = renderer.lastFrameStats().drawCalls;
        }
        state.counters["drawCalls"] = drawCalls;
        // The nodes were built from the skeleton data, so they are let go before it is destroyed.
        for (SkeletonNode* node : nodes) node->release();
    }
    setAtlasPageTextureHooks(std::move(previous));
    image->release();
}
BENCHMARK(BM_UpdateAndDraw100Skeletons)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    setStderrLogLevel(LogLevel::Warning);
    // Declared ahead of the benchmark calls, so it lasts until they have all finished.
    Runtime runtime;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
